// Tables of cases kept as text files in tests/expr/cases/ (what goes in and
// what comes out, one case a line) and the one runner that reads them.
//
// The files are UTF-8, and every field is converted to the runtime's code
// page 1252 ("ñ" is the byte 0xF1, "÷" 0xF7):
// - a line that holds "→" is one case: fields separated by "→", the last
//   one the expected result;
// - of the other lines, "[name]" begins the section `name` (a test runs one
//   section), "@word value" is a setting handed to the test before the
//   cases after it (a test that knows no settings fails on one), and empty
//   lines and lines beginning with "#" are comments. One blank on either side of a "→" belongs to the
//   separator. A field written between "⟨" and "⟩" is taken as written
//   inside them: a field with a blank at either end must be written so
//   (the runner refuses it otherwise), so that an editor that drops
//   trailing blanks cannot change a case;
// - the control pictures U+2400 to U+241F stand for the bytes 0 to 31
//   ("␉" a tab, "␍" a carriage return, "␊" a line feed, "␛" escape).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_codec.h"

namespace vtl::test {

struct TableCase {
    std::string where;                 // "file:line"
    std::vector<std::string> inputs;   // the fields before the last
    std::string expected;
};

// What a line of a case file holds.
struct CaseLine {
    enum class Kind { Case, Setting } kind = Kind::Case;
    TableCase c;
    std::string setting;   // "@precis 4": "precis"
    std::string value;     // ... and "4"
};

namespace cases_detail {

inline constexpr std::string_view kArrow = "\xE2\x86\x92";     // →
inline constexpr std::string_view kOpen = "\xE2\x9F\xA8";      // ⟨
inline constexpr std::string_view kClose = "\xE2\x9F\xA9";     // ⟩

// The control pictures U+2400 to U+241F (E2 90 80 to E2 90 9F) as bytes.
inline std::string control_bytes(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (i + 2 < utf8.size() && utf8[i] == '\xE2' && utf8[i + 1] == '\x90' &&
            static_cast<unsigned char>(utf8[i + 2]) >= 0x80 && static_cast<unsigned char>(utf8[i + 2]) <= 0x9F) {
            out += static_cast<char>(static_cast<unsigned char>(utf8[i + 2]) - 0x80);
            i += 2;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

// One field as written (its separator blanks already gone): false when it
// has an unbracketed blank at either end.
inline bool field_of(std::string_view written, std::string* out) {
    if (written.size() >= kOpen.size() + kClose.size() && written.substr(0, kOpen.size()) == kOpen &&
        written.substr(written.size() - kClose.size()) == kClose) {
        written = written.substr(kOpen.size(), written.size() - kOpen.size() - kClose.size());
    } else if (!written.empty() && (written.front() == ' ' || written.back() == ' ')) {
        return false;
    }
    *out = platform::utf8_to_cp1252(control_bytes(written));
    return true;
}

}  // namespace cases_detail

// The lines of section `section` of tests/expr/cases/<file>, in order.
// Adds a failure (and gives nothing) when the file or the section is
// missing or a line is malformed.
inline std::vector<CaseLine> read_case_section(std::string_view file, std::string_view section) {
    namespace d = cases_detail;
    const std::filesystem::path path =
        std::filesystem::path(VENTALIO_SOURCE_DIR) / "tests" / "expr" / "cases" / std::string(file);
    std::ifstream in(path);
    std::vector<CaseLine> out;
    if (!in) {
        ADD_FAILURE() << "no case file " << path;
        return out;
    }
    std::string line;
    std::string current;
    bool found = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = std::string(file) + ":" + std::to_string(number);
        const bool is_case = line.find(d::kArrow) != std::string::npos;
        if (!is_case && (line.empty() || line[0] == '#')) continue;
        if (!is_case && line[0] == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            found = found || current == section;
            continue;
        }
        if (current != section) continue;
        CaseLine cl;
        if (!is_case) {
            if (line[0] != '@') {
                ADD_FAILURE() << where << ": neither a case, a section, a setting nor a comment";
                continue;
            }
            const std::size_t blank = line.find(' ');
            cl.kind = CaseLine::Kind::Setting;
            cl.setting = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
            cl.value = blank == std::string::npos ? "" : line.substr(blank + 1);
            out.push_back(cl);
            continue;
        }
        std::vector<std::string> fields;
        std::size_t from = 0;
        bool good = true;
        for (;;) {
            const std::size_t arrow = line.find(d::kArrow, from);
            std::string_view written = std::string_view(line).substr(from, arrow == std::string::npos ? std::string::npos : arrow - from);
            if (from != 0 && !written.empty() && written.front() == ' ') written.remove_prefix(1);
            if (arrow != std::string::npos && !written.empty() && written.back() == ' ') written.remove_suffix(1);
            std::string field;
            if (!d::field_of(written, &field)) {
                ADD_FAILURE() << where << ": a blank at the end of a field must be written inside \u27E8\u27E9";
                good = false;
            }
            fields.push_back(field);
            if (arrow == std::string::npos) break;
            from = arrow + d::kArrow.size();
        }
        if (fields.size() < 2) {
            ADD_FAILURE() << where << ": a case needs an input and its expected result";
            good = false;
        }
        if (!good) continue;
        cl.c.where = where;
        cl.c.expected = fields.back();
        fields.pop_back();
        cl.c.inputs = std::move(fields);
        out.push_back(std::move(cl));
    }
    if (!found) ADD_FAILURE() << "no section [" << section << "] in " << path;
    return out;
}

// Runs every case of the section through `compute` and compares what it
// gives with the expected field; a setting goes to `set` (which answers
// false for a setting it does not know). Each case must have `inputs`
// fields before the expected one. Answers the number of cases run.
inline int run_case_section(std::string_view file, std::string_view section, std::size_t inputs,
                            const std::function<std::string(const TableCase&)>& compute,
                            const std::function<bool(std::string_view, std::string_view)>& set = nullptr) {
    int count = 0;
    for (const CaseLine& line : read_case_section(file, section)) {
        if (line.kind == CaseLine::Kind::Setting) {
            EXPECT_TRUE(set != nullptr && set(line.setting, line.value))
                << "unknown setting @" << line.setting << " in " << file << " [" << section << "]";
            continue;
        }
        const TableCase& c = line.c;
        if (c.inputs.size() != inputs) {
            ADD_FAILURE() << c.where << ": " << c.inputs.size() << " inputs where " << inputs << " are wanted";
            continue;
        }
        std::string shown;
        for (const std::string& in : c.inputs) shown += (shown.empty() ? "" : " | ") + in;
        EXPECT_EQ(compute(c), c.expected) << c.where << ": " << shown;
        ++count;
    }
    EXPECT_GT(count, 0) << file << " [" << section << "] holds no case";
    return count;
}

}  // namespace vtl::test
