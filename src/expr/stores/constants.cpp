/*
 * Looks up the language's fixed constants: const_key scans a table of "." key names for their
 * integer value, and const_text finds a text constant by the name's place in a comma list.
 */
#include "expr/stores/constants.h"

#include <array>

#include "core/lists.h"
#include "expr/values/vars.h"

namespace vtl::expr {

namespace {

constexpr char kNameSeparator = ',';

constexpr std::string_view kConstTextNames = "lf$,tab$,pchr$,null$";
// Kept in the same order as kConstTextNames, so list position n maps to element n - 1.
constexpr std::array<std::string_view, 4> kConstTexts = {"\r\n", "\t", "\\", ""};

struct ConstKey {
    std::string_view name;
    std::int32_t value;
};
// Several names share one value, for instance "envron" and "lang" both give 0.
constexpr std::array<ConstKey, 32> kConstKeys = {{
    {"envron", 0},     {"lang", 0},       {"cmdline", 1},   {"apname", 2},     {"apdesc", 3},
    {"langmodule", 4}, {"docpath", 5},    {"docroot", 5},   {"helppath", 7},   {"funclist", 8},
    {"butlabels", 9},  {"maskparms", 10}, {"datem", 100},   {"datey", 10000},  {"envvar", 9},
    {"maincond", 1},   {"pdfhead", 3},    {"dialog", 7},    {"aux", 31},       {"scrbuf", 32},
    {"fsel", 33},      {"wret", 34},      {"fnparm", 35},   {"usrfil", 36},    {"fileln", 37},
    {"usrfif", 38},    {"top", 36},       {"next", 16},     {"previous", 20},  {"bottom", 32},
    {"noprint", 8192}, {"iscgi", 16384},
}};

}  // namespace

// A linear scan with exact, case-sensitive comparison; the first matching name wins.
bool const_key(StrVal name, std::int32_t* value) {
    for (const ConstKey& k : kConstKeys) {
        if (k.name == name.view()) {
            *value = k.value;
            return true;
        }
    }
    return false;
}

bool const_text(std::string_view name, StrVal* out) {
    const int at = core::list_index(core::strval_of(kConstTextNames), core::strval_of(name), kNameSeparator);
    // A position below 1 means the name is not in the list; position 1 ("lf$") gives element 0, a
    // line end.
    if (at <= 0) return false;
    *out = core::strval_of(kConstTexts[static_cast<std::size_t>(at - 1)]);
    return true;
}

}  // namespace vtl::expr
