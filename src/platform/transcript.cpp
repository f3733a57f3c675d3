/*
 * Keeps the one transcript file in the platform context. Lines are converted from CP1252 to UTF-8
 * and flushed one at a time, and texts are quoted so that none spans two lines.
 */
#include "platform/transcript.h"

#include <cstdio>
#include <string>

#include "platform/context.h"
#include "platform/text_codec.h"

namespace vtl::platform {

bool transcript_open(std::string_view path) {
    // Closes any transcript already open, so a second open starts a new file.
    transcript_close();
    const std::string name(path);
    context().transcript = std::fopen(name.c_str(), "wb");
    return context().transcript != nullptr;
}

void transcript_close() {
    PlatformContext& p = context();
    if (p.transcript != nullptr) std::fclose(p.transcript);
    p.transcript = nullptr;
}

bool transcript_active() { return context().transcript != nullptr; }

void transcript_write(std::string_view line) {
    std::FILE* out = context().transcript;
    if (out == nullptr) return;
    // The file is opened in binary mode, so each line ends in a bare LF. The flush after each line
    // keeps the file complete up to the last event.
    std::string text = cp1252_to_utf8(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

// For example, a"b becomes "a\"b" and a tab becomes \x09. Bytes from 0x80 up pass unchanged and
// are only converted to UTF-8 on writing.
std::string transcript_quote(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace vtl::platform
