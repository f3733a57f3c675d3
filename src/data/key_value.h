// The value of a key in a record: the record's bytes at each of the key's
// parts, concatenated in part order. Bytes a part would take from beyond
// the record read as blanks.
#pragma once

#include <string>
#include <string_view>

#include "core/strval.h"
#include "data/declarations.h"

namespace vtl::data {

void key_value_of(const KeyDecl& key, std::string_view record, std::string& out);

inline std::string key_value_of(const KeyDecl& key, std::string_view record) {
    std::string out;
    key_value_of(key, record, out);
    return out;
}

// The value of key k (0 or kKeepKey: the current key) of an open file,
// built from a part of its buffer (1 working, 2 saved), as the current
// entry of the scratch arena. Error values: 169 for a file that is not
// open, 168 for another key or part.
core::StrVal dat_key_value(int file, int key, int part);

}  // namespace vtl::data
