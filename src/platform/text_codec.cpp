/*
 * Converts between code page 1252 bytes and Unicode. code_point and byte_of each handle one
 * character, one in each direction, and the kHigh table is needed only for bytes 0x80 to 0x9F. The
 * two string functions run these over UTF-8. Decoding never fails, because every byte has a code
 * point; encoding gives "?" for anything that has no byte or is malformed.
 */
#include "platform/text_codec.h"

#include <array>
#include <cstdint>

namespace vtl::platform {

namespace {

// Code points of bytes 0x80 to 0x9F; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80 to 0x9F are their own code point, so 0xE9 gives U+00E9.
char32_t code_point(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

// Writes at most three bytes, which is enough for every value code_point yields, since each table
// entry is below 0x10000. For example, 0xE9 gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reverses code_point: values 0 to 0x7F and 0xA0 to 0xFF map straight across; any other value is
// looked up among the 32 table entries, and the byte is the entry's index plus 0x80.
char byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

char32_t cp1252_code_point(unsigned char byte) { return code_point(byte); }
char cp1252_byte(char32_t c) { return byte_of(c); }

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) append_utf8(out, code_point(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // Each pass reads one lead byte and its continuation bytes. For "\xC3\xA9", c starts at 3
        // and becomes (3 << 6) | 0x29 = 0xE9, giving byte 0xE9.
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // A sequence missing its final bytes ends the output with a single "?", and the rest of
        // the input is dropped.
        if (i + extra >= text.size()) {  // a sequence cut short at the end
            out += '?';
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + k]);
            if ((cb & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // A bad continuation byte yields one "?" and advances only one byte, so the next byte is
        // read again as a lead.
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += byte_of(c);
        i += 1 + extra;
    }
    return out;
}

}  // namespace vtl::platform
