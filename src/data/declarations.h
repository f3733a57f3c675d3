// The declaration tables of the record files: which files exist, their
// fields (offset, width and type letter in the fixed-length record) and
// their keys (up to five byte ranges of the record, concatenated in part
// order). The dictionary fills them at start-up through the declare_
// operations below; the record engine, field access and searches read
// them. Files are numbered from 1 in declaration order, at most 30.
//
// The names live in the environment table: the file's name in section 1
// and its folder in section 2 (slot = file number - 1), each field's name
// in section 3 at the field's index in the runtime-wide field sequence.
// Names are stored exactly as given; the dictionary decides their case.
#pragma once

#include <cstdint>
#include <span>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

using core::ErrCode;
using core::StrVal;

inline constexpr int kMaxFiles = 30;
inline constexpr int kMaxFields = 2048;   // runtime-wide, as many as the name section can hold
inline constexpr int kMaxKeys = 240;      // runtime-wide
inline constexpr int kMaxKeyParts = 5;
inline constexpr std::uint32_t kMaxRecordLength = 65535;

// Environment sections of the record files (slot = file number - 1, or the
// field's sequence index for section 3).
namespace env_sect {
inline constexpr int kFileNames = 1;
inline constexpr int kFileFolders = 2;
inline constexpr int kFieldNames = 3;
inline constexpr int kFileOptions = 4;
inline constexpr int kRecordBuffers = 6;
}  // namespace env_sect

struct FileDecl {
    std::uint8_t number = 0;        // 1 to 30
    std::uint8_t class_code = 0;    // the two-digit code of the line that declared it
    std::uint16_t field_count = 0;
    std::uint16_t record_length = 0;  // L: the sum of the field widths
    std::uint16_t key_count = 0;      // K
    std::uint16_t first_field = 0;    // index of its field 1 in the field sequence
};

struct FieldDecl {
    std::uint8_t file = 0;
    std::uint16_t number = 0;   // from 1 within its file
    std::uint16_t offset = 0;   // from 0 in the record
    std::uint16_t width = 0;
    char type = ' ';            // type letter
};

struct KeyPart {
    std::uint16_t offset = 0;   // from 0 in the record
    std::uint16_t length = 0;
};

struct KeyDecl {
    std::uint8_t file = 0;
    std::uint16_t number = 0;       // from 1 within its file
    std::uint8_t part_count = 0;
    KeyPart parts[kMaxKeyParts] = {};

    std::uint32_t length() const {
        std::uint32_t n = 0;
        for (int i = 0; i < part_count; ++i) n += parts[i].length;
        return n;
    }
};

// The tables themselves; the data context holds one of them.
struct Declarations {
    FileDecl files[kMaxFiles] = {};
    FieldDecl fields[kMaxFields] = {};
    KeyDecl keys[kMaxKeys] = {};
    std::uint16_t file_count = 0;
    std::uint16_t field_count = 0;
    std::uint16_t key_count = 0;
};

// Declares file number (count + 1) with its name and folder. 161 when 30
// files are declared already; the environment's code when a name cannot
// be stored.
ErrCode declare_file(std::uint8_t class_code, StrVal name, StrVal folder);

// Adds a field to the last declared file: its number is the file's field
// count + 1, its offset the record length so far. 161 when no file is
// declared or the field table is full; 156 when the record would pass
// 65535 bytes.
ErrCode declare_field(StrVal name, std::uint16_t width, char type);

// Adds a key to a declared file (its number is the file's key count + 1).
// 163 when the file is not declared; 156 for no part or more than five;
// 161 when the key table is full. Parts are not checked against the record
// here (a dictionary may declare keys before the last field).
ErrCode declare_key(int file, std::span<const KeyPart> parts);

// Forgets every declaration (record files must be closed first) and clears
// the names in sections 1 to 4, the update rules loaded and every
// selection set.
void declarations_clear();

int decl_file_count();
// The declaration of file 1 to count, else null.
const FileDecl* decl_file(int file);
// The fields of a file in field order (empty for an undeclared file).
std::span<const FieldDecl> decl_fields(int file);
// Key k (1 to K) of a file, else null.
const KeyDecl* decl_key(int file, int key);

// The file's declared name and folder (valid until the next store into the
// environment table).
StrVal decl_file_name(int file);
StrVal decl_file_folder(int file);

}  // namespace vtl::data
