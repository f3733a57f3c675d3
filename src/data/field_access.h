// One field of a record file's buffer, read and assigned by its type, and
// the names that lead to it: a field reference "NAME{file}" (the file a
// declared name or a number, empty braces for the current file; the field
// a name or a number, an empty field part for the file itself), a field
// found by name, a file found by name or number.
//
// Storage by type letter when a value is assigned:
//   A B C P   left-aligned, cut or padded to the width
//   D F       an 8-character value into a field of width 6 keeps its last 6
//             (YYYYMMDD becomes YYMMDD); otherwise as A
//   N L       trimmed and right-aligned; a longer number is rounded to the
//             decimals that fit; an integer part longer than the field is 168
//   1 to 9    through the numeric mask of that many decimals; 168 when the
//             integer part does not fit (no digit is ever dropped)
//   V, other  always blanks
// Reading gives the stored text, except:
//   N         a stored "Dn" (blanks before it aside) reads as n xor 10
//   F         width 6 with _COMPAT bit 4: the year's tens digit is stored as
//             a letter ("A" = 0) for 2000 to 2099 and as a digit for 1900 to
//             1999, and leading zeros of month and day as blanks; it reads
//             back as the eight digits YYYYMMDD (a blank date as 8 blanks).
//             Assigning takes the century from an 8-character value, or from
//             _BYEAR and _BKYEAR for 6 characters; a year outside 1900 to
//             2099 is 168.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"
#include "data/declarations.h"
#include "expr/formatting/compact_dates.h"

namespace vtl::data {

inline constexpr int kFieldNotFound = 0xFFFF;

// The type letters whose fields read as numbers.
inline constexpr std::string_view kNumericFieldTypes = "NL123456789";

// _COMPAT bit of the compact six-character F dates.
inline constexpr std::int16_t kCompatCompactDates = expr::kCompatCompactDates;

// The field's stored text in a buffer part (1 working, 2 saved), as a view
// into the environment table; the error value 151 (text "(File:f,
// Field:n)", origin BufferFld) for a bad file or field number or a file
// whose buffer is missing.
StrVal field_get(int file, int field, int part);

// The field's value in the working record with the read conversions above,
// as an arena text at the caller's level; 151 as field_get.
StrVal field_value(int file, int field);

// Assigns the value to the field of the working record by its type. 0; 151
// for a bad file or field number or a missing buffer; 168 for a number or
// date that does not fit the field.
ErrCode field_set(int file, int field, StrVal value);

// A resolved reference. field 0 stands for an empty field part.
struct FieldRef {
    int file = 0;
    int field = 0;
    const FieldDecl* decl = nullptr;  // null for field 0
};

// Resolves "NAME{file}". 147 with the error text "Field:" and the reference
// when it is malformed (no braces, the closing brace not last) or names no
// field of the file; 161 with the reference when the file part names no
// declared file (or, empty, when there is no current file).
ErrCode field_ref(StrVal text, FieldRef& out);

// field_ref without recording anything: for looking a reference up.
ErrCode field_ref_quiet(StrVal text, FieldRef& out);

// The number of the file's field with that name (compared byte for byte),
// or kFieldNotFound.
int field_find(int file, StrVal name);

// The file a text names: a declared name or number; the empty text (or
// blanks) the current file. 0 when it names none.
int dat_file_find(StrVal text);

// The comma list of the declared files' names, as an arena text.
StrVal dat_file_names();

// The field's name (valid until the next store into the environment).
StrVal field_name(int file, int field);

}  // namespace vtl::data
