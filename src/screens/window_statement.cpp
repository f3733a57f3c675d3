/*
 * Splits a window statement into its type word and arguments, both as views into the given text.
 * The word is numbered by its 1-based place in the comma-separated list of window types; parsing
 * reports an unknown word as not handled.
 */
#include "screens/window_statement.h"

#include "proc/keywords.h"

namespace vtl::screens {

int window_type_number(std::string_view word) {
    int number = 1;
    std::size_t at = 0;
    // The last item ends at the list's end. Stepping past it makes at equal size + 1, which ends
    // the loop. For example, "AcceptRun" is found on the third round and answers 3.
    while (at <= kWindowTypes.size()) {
        std::size_t comma = kWindowTypes.find(',', at);
        if (comma == std::string_view::npos) comma = kWindowTypes.size();
        if (kWindowTypes.substr(at, comma - at) == word) return number;
        at = comma + 1;
        ++number;
    }
    return window_type::kNone;
}

WindowStatement window_statement_split(std::string_view text) {
    // The word ends at the first blank outside quotes, else at the first comma.
    std::size_t end = proc::word_end(text);
    // With no blank and no comma, the whole text is the word and the arguments are empty.
    if (end == std::string_view::npos) end = text.find(',');
    WindowStatement out;
    out.word = text.substr(0, end);
    out.arguments = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    out.type = window_type_number(out.word);
    return out;
}

core::ErrCode window_statement_parse(std::string_view text, WindowStatement* out) {
    *out = window_statement_split(text);
    // out is filled even when the word is unknown.
    return out->type == window_type::kNone ? core::err::kNotHandled : core::err::kOk;
}

}  // namespace vtl::screens
