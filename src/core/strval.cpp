/*
 * Builds and inspects string values. Text values point at the caller's bytes or at one static zero
 * byte. Error values carry a null pointer with the code in the length, and strval_error_of reads
 * that code back, giving err::kNullValue when the length is 0.
 */
#include "core/strval.h"

#include <cstring>

namespace vtl::core {

namespace {
constexpr char kEmptyBytes[1] = {0};
}

StrVal strval_empty() { return StrVal{kEmptyBytes, 0}; }

StrVal strval_make(const char* ptr, std::size_t len) {
    if (len > kMaxText) return strval_error(err::kStringTooLong);
    return StrVal{ptr, static_cast<std::uint16_t>(len)};
}

StrVal strval_of(std::string_view text) {
    // The null data pointer of an empty view becomes the static bytes, so the empty text is never
    // taken for an error value.
    return strval_make(text.data() ? text.data() : kEmptyBytes, text.size());
}

StrVal strval_from_cstr(const char* text) {
    if (text == nullptr) return strval_error(err::kNotHandled);
    return strval_make(text, std::strlen(text));
}

StrVal strval_error(ErrCode code) { return StrVal{nullptr, code}; }

ErrCode strval_error_of(StrVal v) {
    if (v.ptr != nullptr) return err::kOk;
    return v.len != 0 ? v.len : err::kNullValue;
}

StrVal strval_or(StrVal a, StrVal b) { return a.len != 0 ? a : b; }

ErrCode strval_copy_bytes(char* dest, std::size_t dest_len, std::size_t offset, StrVal source) {
    if (dest == nullptr) return err::kNullValue;
    if (ErrCode e = strval_error_of(source)) return e;
    // An offset at or past the end of dest copies nothing and still answers kOk.
    if (offset >= dest_len) return err::kOk;
    std::size_t n = source.len;
    if (n > dest_len - offset) n = dest_len - offset;
    if (n != 0) std::memmove(dest + offset, source.ptr, n);
    return err::kOk;
}

}  // namespace vtl::core
