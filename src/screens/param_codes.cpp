/*
 * Translates between parameter codes and names by walking the comma lists of kParamLists, whose
 * bases descend, so the first list whose base is not above a code is the one holding it.
 */
#include "screens/param_codes.h"

namespace vtl::screens {

namespace {

// The n-th comma field of a list of plain names (1-based); empty past the end.
std::string_view nth_name(std::string_view names, int n) {
    std::size_t at = 0;
    // Stops once the start passes the end; an n of 0 or less never matches and gives the empty
    // name.
    for (int i = 1; at <= names.size(); ++i) {
        std::size_t comma = names.find(',', at);
        if (comma == std::string_view::npos) comma = names.size();
        if (i == n) return names.substr(at, comma - at);
        at = comma + 1;
    }
    return {};
}

}  // namespace

std::string_view param_code_name(int code) {
    for (const ParamCodeList& list : kParamLists)
        if (code >= list.base) return code == list.base ? std::string_view() : nth_name(list.names, code - list.base);
    return {};
}

int param_code_of(std::string_view name) {
    if (name.empty()) return 0;
    for (const ParamCodeList& list : kParamLists) {
        // A name found in several lists takes the first hit, so FD$ gives 50 + 1 = 51.
        for (int n = 1;; ++n) {
            const std::string_view candidate = nth_name(list.names, n);
            if (candidate.empty()) break;
            if (candidate == name) return list.base + n;
        }
    }
    return 0;
}

}  // namespace vtl::screens
