// Conversion between the runtime's code page 1252 bytes and UTF-8, used only
// where text leaves or enters the process (terminal, screen, file names).
// Lossless both ways: the five bytes the code page leaves undefined map to
// the C1 code points of the same value; a character without a byte becomes
// "?".
#pragma once

#include <string>
#include <string_view>

namespace vtl::platform {

std::string cp1252_to_utf8(std::string_view text);
std::string utf8_to_cp1252(std::string_view text);

// One character each way: the code point of a byte, and the byte of a code
// point ("?" when the code page has none). Backends with their own string
// types convert through these.
char32_t cp1252_code_point(unsigned char byte);
char cp1252_byte(char32_t code_point);

}  // namespace vtl::platform
