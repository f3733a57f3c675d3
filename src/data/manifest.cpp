/*
 * Writes and reads the backup-set manifest. manifest_text emits the magic line, APP, DATE, a
 * zero-padded TIME, one FILE line per entry and an END count. manifest_parse splits the text on
 * LF, strips a trailing CR and checks the same layout line by line, so text from manifest_text
 * parses back to the same Manifest. manifest_read joins file_read_all and manifest_parse.
 * manifest_find looks entries up with a path comparison that ignores case and slash direction.
 */
#include "data/manifest.h"

#include <charconv>
#include <span>

#include "core/file_service.h"
#include "core/sha256.h"
#include "data/file_ref.h"

namespace vtl::data {

namespace {

constexpr std::string_view kMagic = "VENTALIO BACKUP SET";
constexpr std::string_view kEol = "\r\n";
constexpr std::int32_t kLastTime = 235959;

// Folds ASCII lowercase to uppercase and '/' to '\', so "datos/a.fd" matches "DATOS\A.FD"; every
// other byte compares as it is.
char fold(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c == '/' ? '\\' : c;
}

bool same_path(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

template <class T>
bool number(std::string_view s, T& out) {
    // Requiring the parse to consume the whole word rejects "12x", a leading blank or a second
    // word; an empty word is refused too.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool hex_digest(std::string_view s) {
    if (s.size() != core::kSha256HexLength) return false;
    // Only lowercase hex digits are accepted, so an uppercase digest fails the parse.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Splits off the first blank-separated word.
std::string_view word(std::string_view& rest) {
    const std::size_t blank = rest.find(' ');
    const std::string_view w = rest.substr(0, blank);
    // With no blank left, rest becomes empty, so the next word call returns an empty word.
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return w;
}

}  // namespace

std::string manifest_text(const Manifest& m) {
    std::string text(kMagic);
    text += kEol;
    text += "APP " + m.app + std::string(kEol);
    text += "DATE " + std::to_string(m.date) + std::string(kEol);
    std::string time = std::to_string(m.time);
    // Left-pads to six digits, so a time of 70512 is written as 070512; the date gets no padding.
    time.insert(0, time.size() < 6 ? 6 - time.size() : 0, '0');
    text += "TIME " + time + std::string(kEol);
    for (const ManifestEntry& e : m.files)
        text += "FILE " + std::to_string(e.size) + " " + e.sha256 + " " + e.path + std::string(kEol);
    text += "END " + std::to_string(m.files.size()) + std::string(kEol);
    return text;
}

bool manifest_parse(std::string_view text, Manifest& out) {
    out = Manifest{};
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // Text whose last line has no LF is refused, which also rejects a manifest cut off
        // mid-line.
        if (end == std::string_view::npos) return false;  // the last line is ended too
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    // The minimum is the magic, APP, DATE, TIME and END lines with no FILE line between them.
    if (lines.size() < 5 || lines[0] != kMagic) return false;
    std::string_view rest = lines[1];
    if (word(rest) != "APP") return false;
    // APP takes the rest of the line as it is, blanks included; a line holding only "APP" gives an
    // empty app.
    out.app = std::string(rest);
    rest = lines[2];
    if (word(rest) != "DATE" || !number(rest, out.date)) return false;
    rest = lines[3];
    if (word(rest) != "TIME" || !number(rest, out.time)) return false;
    if (out.date < 0 || out.time < 0 || out.time > kLastTime) return false;
    // Every line between TIME and the last line must be a FILE line. The path is whatever follows
    // the digest, so it may contain blanks but must not be empty.
    for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
        rest = lines[i];
        ManifestEntry e;
        if (word(rest) != "FILE" || !number(word(rest), e.size) || e.size < 0) return false;
        const std::string_view digest = word(rest);
        if (!hex_digest(digest) || rest.empty()) return false;
        e.sha256 = std::string(digest);
        e.path = std::string(rest);
        out.files.push_back(std::move(e));
    }
    rest = lines.back();
    std::size_t count = 0;
    // The END count must equal the number of FILE lines read, so a manifest that lost lines fails.
    return word(rest) == "END" && number(rest, count) && count == out.files.size();
}

const ManifestEntry* manifest_find(const Manifest& m, std::string_view path) {
    for (const ManifestEntry& e : m.files)
        if (same_path(e.path, path)) return &e;
    return nullptr;
}

core::ErrCode file_read_all(std::string_view name, std::string& out) {
    out.clear();
    const core::FileOpen o = core::file_open(
        core::strval_of(name), core::open_flag::kUpdate | core::open_flag::kReadOnly | core::open_flag::kSilent);
    if (!o.ok()) return o.code;
    const core::FileOffset size = core::file_size(o.handle);
    core::ErrCode result = size < 0 ? core::err::kFileIo : core::err::kOk;
    // An empty file returns OK with out empty, and such text then fails manifest_parse.
    if (result == 0 && size > 0) {
        out.resize(static_cast<std::size_t>(size));
        const core::FileIo io = core::file_read(o.handle, 0, std::span<char>(out.data(), out.size()),
                                                static_cast<std::uint32_t>(out.size()));
        // A short read counts as an I/O error; the handle is closed on every path after a
        // successful open.
        if (io.bytes != out.size()) result = core::err::kFileIo;
    }
    core::file_close(o.handle);
    return result;
}

core::ErrCode manifest_read(std::string_view name, Manifest& out) {
    std::string text;
    const core::ErrCode e = file_read_all(name, text);
    if (e == core::err::kFileNotFound) return e;
    // A missing file passes through as not found. Any other open error, a read failure or text
    // that does not parse is reported as one file I/O failure naming the file.
    if (e != 0 || !manifest_parse(text, out)) return dat_fail(core::err::kFileIo, name);
    return core::err::kOk;
}

}  // namespace vtl::data
