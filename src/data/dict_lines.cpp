/*
 * Classifies one dictionary line and extracts what it carries into a DictLine without changing any
 * table. dict_parse_line reads the two-digit number, derives the class and relative file from it,
 * and sends the line to the file, field, key or option parser. Each parser fills a local DictLine
 * that is copied out only on success, so a failed line leaves the output reset to Ignored. Views
 * in the result point into the caller's line, which must outlive them.
 */
#include "data/dict_lines.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr int kFieldWidthColumn = 9;   // columns 10 to 12, from 0
constexpr int kFieldWidthDigits = 3;
constexpr int kFieldTypeColumn = 13;   // column 14
constexpr int kFieldNameColumn = 14;   // column 15 on
constexpr int kKeyGroupDigits = 7;
constexpr int kKeyOffsetDigits = 4;
constexpr int kClassCodeDigits = 2;
constexpr int kIncludePrefixLength = 2;
constexpr char kFileMark = '*';
constexpr char kIncludeMark = '$';
constexpr char kKeyStart = '<';
constexpr char kOptionStart = ':';

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return trim_right(s);
}

// The digits of `s` as a number; -1 when one of them is not a digit.
int digits_value(std::string_view s) {
    // An empty view yields 0; the callers here pass at most four digits, so "0012" gives 12.
    int v = 0;
    for (char c : s) {
        if (!is_digit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A type letter is a letter or a mask class digit 1 to 9.
bool is_type_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '1' && c <= '9');
}

// Field `n` (from 1) of the "*"-separated line; empty past the last.
std::string_view star_field(std::string_view line, int n) {
    // Skips n - 1 stars: for "01*A*02X", n 3 gives "02X", and n 4 gives an empty view because no
    // star is left.
    for (int i = 1; i < n; ++i) {
        const auto star = line.find(kFileMark);
        if (star == std::string_view::npos) return {};
        line.remove_prefix(star + 1);
    }
    return line.substr(0, line.find(kFileMark));
}

ErrCode parse_file(std::string_view line, DictLine* out) {
    const std::string_view folder = trim_right(star_field(line, 2));
    const std::string_view third = trim_right(star_field(line, 3));
    // The first two bytes of field 3 are the class code and the rest, trimmed, is the name: "12
    // CLIENTES" gives code 12 and name "CLIENTES".
    if (third.size() < kClassCodeDigits) return err::kLoadStrError;
    const int class_code = digits_value(third.substr(0, kClassCodeDigits));
    const std::string_view name = trim(third.substr(kClassCodeDigits));
    if (class_code < 0 || name.empty()) return err::kLoadStrError;
    // An include keeps only the first two characters of the name, the prefix of the dictionary it
    // will read.
    const bool include = folder.find(kIncludeMark) != std::string_view::npos;
    if (include && name.size() < kIncludePrefixLength) return err::kLoadStrError;
    out->kind = include ? DictLineKind::Include : DictLineKind::File;
    out->class_code = class_code;
    out->name = include ? name.substr(0, kIncludePrefixLength) : name;
    out->folder = folder;
    return err::kOk;
}

ErrCode parse_field(std::string_view line, DictLine* out) {
    // The line must reach index 13, the type column; once that holds, the three width digits are
    // always present, and the name may be empty.
    if (line.size() <= static_cast<std::size_t>(kFieldTypeColumn)) return err::kLoadStrError;
    const int width = digits_value(line.substr(kFieldWidthColumn, kFieldWidthDigits));
    const char type = line[kFieldTypeColumn];
    if (width < 0 || !is_type_letter(type)) return err::kLoadStrError;
    out->kind = DictLineKind::Field;
    out->width = static_cast<std::uint16_t>(width);
    out->type = type;
    out->name = trim_right(line.substr(kFieldNameColumn));
    return err::kOk;
}

// Groups of seven digits right after the first "<", up to the first byte
// that is not a digit; a run that is not whole groups, none at all, an
// offset 0 or a sixth group break the line.
ErrCode parse_key(std::string_view line, int relative, DictLine* out) {
    const auto start = line.find(kKeyStart);
    if (start == std::string_view::npos) return err::kLoadStrError;
    // Each group is a four-digit offset from 1 and a three-digit length: "<0001010" is offset 1,
    // length 10.
    std::string_view digits = line.substr(start + 1);
    std::size_t run = 0;
    while (run < digits.size() && is_digit(digits[run])) ++run;
    digits = digits.substr(0, run);
    // The run stops at the first non-digit, so "<0001010x" is one group, while "<000101" (six
    // digits) fails.
    if (run == 0 || run % kKeyGroupDigits != 0) return err::kLoadStrError;
    const std::size_t groups = run / kKeyGroupDigits;
    if (groups > static_cast<std::size_t>(kMaxKeyParts)) return err::kLoadStrError;
    for (std::size_t g = 0; g < groups; ++g) {
        const std::string_view group = digits.substr(g * kKeyGroupDigits, kKeyGroupDigits);
        const int offset = digits_value(group.substr(0, kKeyOffsetDigits));
        const int length = digits_value(group.substr(kKeyOffsetDigits));
        // Offsets are stored from 0, so offset 1 becomes 0; a length of 0 is not rejected here.
        if (offset <= 0) return err::kLoadStrError;
        out->parts[g] = KeyPart{static_cast<std::uint16_t>(offset - 1), static_cast<std::uint16_t>(length)};
    }
    out->kind = DictLineKind::Key;
    out->relative_file = relative;
    out->part_count = static_cast<int>(groups);
    return err::kOk;
}

void parse_option(std::string_view line, int relative, DictLine* out) {
    const auto colon = line.find(kOptionStart);
    out->kind = DictLineKind::Option;
    out->relative_file = relative;
    // Everything after the first colon is kept, so "61 opt:ABC:D" gives "ABC:D".
    out->option = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
}

}  // namespace

ErrCode dict_parse_line(std::string_view line, DictLine* out) {
    *out = DictLine{};
    // A line shorter than two bytes, one not starting with two digits, or one numbered 00 is
    // ignored and answers 0.
    if (line.size() < 2) return err::kOk;
    const int n = digits_value(line.substr(0, 2));
    if (n <= 0) return err::kOk;
    // For n 45, the class is 44 / 30 = 1 (a key line) and the relative file is 44 % 30 + 1 = 15;
    // numbers 91 to 99 give class 3 and are ignored.
    const int line_class = (n - 1) / kDictFilesPerClass;
    const int relative = (n - 1) % kDictFilesPerClass + 1;
    DictLine parsed;
    ErrCode result = err::kOk;
    switch (line_class) {
        case 0:
            // A line numbered 01 to 30 is a file line when it contains a star anywhere, otherwise
            // a field line.
            result = line.find(kFileMark) != std::string_view::npos ? parse_file(line, &parsed)
                                                                      : parse_field(line, &parsed);
            break;
        case 1: result = parse_key(line, relative, &parsed); break;
        case 2: parse_option(line, relative, &parsed); break;
        default: break;
    }
    if (result == err::kOk) *out = parsed;
    return result;
}

}  // namespace vtl::data
