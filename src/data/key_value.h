// The value of a key in a record: the record's bytes at each of the key's
// parts, concatenated in part order. Bytes a part would take from beyond
// the record read as blanks.
#pragma once

#include <string>
#include <string_view>

#include "data/declarations.h"

namespace vtl::data {

void key_value_of(const KeyDecl& key, std::string_view record, std::string& out);

inline std::string key_value_of(const KeyDecl& key, std::string_view record) {
    std::string out;
    key_value_of(key, record, out);
    return out;
}

}  // namespace vtl::data
