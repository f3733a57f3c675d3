// The lines of a dictionary file ("DICC.DAT", "REL.DAT"), taken one at a
// time: which kind each line is and what it carries, without touching the
// declaration tables. Every line begins with a two-digit number n; its class
// is (n - 1) div 30 and its file offset (n - 1) mod 30:
//
//   01-30 with "*"   a file line: "*"-separated, field 2 the folder, field 3
//                    a two-digit class code and the file's name; a folder
//                    holding "$" includes another application's dictionary
//   01-30 otherwise  a field line: columns 10-12 the width (three digits),
//                    column 14 the type letter, columns 15 on the name
//   31-60            a key line of file (base + n - 30): after the first "<",
//                    contiguous seven-digit groups, a four-digit offset
//                    (from 1) and a three-digit length per part, up to five
//   61-90            an option line of file (base + n - 60): the text after
//                    its first ":"
//   anything else    ignored
//
// A line that breaks these rules answers 156 (LOADSTRERROR); the loader
// names the file and the line. Views in a parsed line point into the line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "data/declarations.h"

namespace vtl::data {

using core::ErrCode;

inline constexpr std::size_t kDictLineLimit = 512;  // bytes of one line, line end excluded
inline constexpr int kDictFilesPerClass = 30;

enum class DictLineKind : std::uint8_t {
    Ignored,
    File,
    Include,
    Field,
    Key,
    Option,
};

struct DictLine {
    DictLineKind kind = DictLineKind::Ignored;
    int relative_file = 0;            // Key, Option: n - 30 or n - 60 (1 to 30)
    // File and Include: the class code, the name (the include's prefix is
    // its first two characters) and the folder.
    int class_code = 0;
    std::string_view name;            // also the field's name
    std::string_view folder;
    // Field
    std::uint16_t width = 0;
    char type = 0;
    // Key
    int part_count = 0;
    std::array<KeyPart, kMaxKeyParts> parts{};
    // Option: the text after the first ":" (empty when the line has none)
    std::string_view option;
};

// Reads one line (without its line end). Answers 0, or 156 for a line that
// breaks the rules above (the kind is then left Ignored).
ErrCode dict_parse_line(std::string_view line, DictLine* out);

}  // namespace vtl::data
