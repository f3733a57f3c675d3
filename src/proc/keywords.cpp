/*
 * Maps statement words to opcodes by their position in the comma-separated kKeywords list, which
 * is cut into a table at compile time. It also splits a line into its first word and the rest. A
 * lookup first tries the word as written and, only if capitals change it, tries again in capitals.
 * Word ends come from a quote-aware scan, so blanks inside single or double quotes never split a
 * word.
 */
#include "proc/keywords.h"

#include <algorithm>
#include <array>

#include "core/text_ops.h"

namespace vtl::proc {

namespace {

// There is one table slot per keyword: opcode k sits at index k - 1.
constexpr int kKeywordCount = op::kLastCommand;

// The keyword list cut into its words once, at compile time.
constexpr std::array<std::string_view, kKeywordCount> make_table() {
    std::array<std::string_view, kKeywordCount> t{};
    std::size_t at = 0;
    for (int i = 0; i < kKeywordCount; ++i) {
        std::size_t comma = kKeywords.find(',', at);
        // The last keyword has no comma after it, so the end of the list closes it.
        if (comma == std::string_view::npos) comma = kKeywords.size();
        t[i] = kKeywords.substr(at, comma - at);
        at = comma + 1;
    }
    return t;
}

constexpr auto kTable = make_table();
// These checks fail the build if the list and the opcode constants fall out of step.
static_assert(kTable[op::kDefFn - 1] == "DEF_FN");
static_assert(kTable[op::kEnd - 1] == "END");
static_assert(kTable[op::kLastCommand - 1] == "SYSTEM");

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A linear search that answers 0 (kExpression) for a word not in the table; callers test that 0 as
// false.
Opcode find(std::string_view word) {
    for (int i = 0; i < kKeywordCount; ++i)
        if (kTable[i] == word) return static_cast<Opcode>(i + 1);
    return op::kExpression;
}

}  // namespace

Opcode keyword_opcode(std::string_view word) {
    if (word.empty()) return op::kExpression;
    if (const Opcode o = find(word)) return o;
    // Keywords are at most 10 bytes: a longer word cannot match in capitals.
    char upper[16];
    // Words longer than the buffer are turned away without copying.
    if (word.size() > sizeof upper) return op::kExpression;
    bool changed = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        upper[i] = core::char_upper(word[i]);
        changed = changed || upper[i] != word[i];
    }
    // If capitals change nothing, the exact search has already failed, so it is not repeated.
    return changed ? find(std::string_view(upper, word.size())) : op::kExpression;
}

std::string_view keyword_name(Opcode o) {
    // Opcode 0 and anything past SYSTEM have no name.
    if (o < 1 || o > kKeywordCount) return {};
    return kTable[o - 1];
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t word_end(std::string_view text) {
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes only the opening quote character ends them, so a double quote inside
        // single quotes is plain text. An unclosed quote runs to the end and gives npos.
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (is_blank(c)) {
            return i;
        }
    }
    return std::string_view::npos;
}

LineWords split_first_word(std::string_view text) {
    text = trim_blanks(text);
    // An npos from word_end means the whole text is one word; min clamps it so substr stays in
    // range.
    const std::size_t end = std::min(word_end(text), text.size());
    return LineWords{text.substr(0, end), trim_blanks(text.substr(end))};
}

}  // namespace vtl::proc
