/*
 * Implements the "==" wildcard test, comparing bytes after case folding through core::char_upper:
 * a leading "*" turns the pattern into a substring search, and any other pattern into a prefix
 * test.
 */
#include "expr/language/wildcard.h"

#include <string_view>

#include "core/text_ops.h"

namespace vtl::expr {

namespace {

bool equal_in_capitals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (core::char_upper(a[i]) != core::char_upper(b[i])) return false;
    return true;
}

bool contains_in_capitals(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return false;
    // Tries every start in turn; an empty needle matches at 0, so a pattern of "*" alone matches
    // any text.
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at)
        if (equal_in_capitals(text.substr(at, needle.size()), needle)) return true;
    return false;
}

}  // namespace

bool wild_match(core::StrVal text, core::StrVal pattern) {
    const std::string_view t = text.view();
    const std::string_view p = pattern.view();
    const std::size_t star = p.find(kWildcard);
    if (star == std::string_view::npos) return false;
    if (star == 0) {
        std::string_view needle = p.substr(1);
        needle = needle.substr(0, needle.find(kWildcard));
        return contains_in_capitals(t, needle);
    }
    // Bytes after the first "*" are never looked at, so "ABCD" matches "ab*zz".
    return t.size() >= star && equal_in_capitals(t.substr(0, star), p.substr(0, star));
}

}  // namespace vtl::expr
