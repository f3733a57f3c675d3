// String values: a pointer and an unsigned 16-bit length, never
// NUL-terminated. The same channel carries error codes (null pointer, the
// code as length) and numbers (exactly 8 bytes holding a scaled 64-bit
// integer). A StrVal does not own its bytes: they live in the scratch arena,
// the environment table or a static table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errcode.h"

namespace vtl::core {

inline constexpr std::size_t kMaxText = 65535;

struct StrVal {
    const char* ptr = nullptr;
    std::uint16_t len = 0;

    constexpr bool is_text() const { return ptr != nullptr; }
    std::string_view view() const { return ptr ? std::string_view(ptr, len) : std::string_view(); }
};

// The empty text: a pointer to zero bytes (unlike the null value).
StrVal strval_empty();

// A value over `len` bytes; a length over 65535 gives the error value 146.
StrVal strval_make(const char* ptr, std::size_t len);
StrVal strval_of(std::string_view text);

// NUL-terminated text; null gives the error value 163.
StrVal strval_from_cstr(const char* text);

StrVal strval_error(ErrCode code);

// 0 for a text; the code of an error value; 0xFFFF for the null value.
ErrCode strval_error_of(StrVal v);

// a when its length is not zero, else b.
StrVal strval_or(StrVal a, StrVal b);

// Copies min(source length, dest_len - offset) bytes to dest + offset,
// overlap allowed. An error value as source gives its code.
ErrCode strval_copy_bytes(char* dest, std::size_t dest_len, std::size_t offset, StrVal source);

}  // namespace vtl::core
