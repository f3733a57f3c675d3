#include "platform/os_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool has_drive(std::string_view p) { return p.size() >= 2 && ascii_letter(p[0]) && p[1] == ':'; }

// A runtime path split into the operating-system folder that stands for its
// drive (empty when the drive is dropped or absent) and the rest, still in
// runtime form.
struct DriveSplit {
    std::string base;
    std::string_view rest;
    bool rooted = false;  // the rest starts at the root of the base
};

DriveSplit split_drive(std::string_view p) {
    DriveSplit out;
    out.rest = p;
    if (has_drive(p)) {
        out.rest = p.substr(2);
        std::string variable(kDriveVariablePrefix);
        variable += static_cast<char>(os_name_fold(p[0]));
        const char* folder = std::getenv(variable.c_str());
        if (folder != nullptr && *folder != '\0') {
            out.base = folder;
            while (!out.base.empty() && out.base.back() == '/') out.base.pop_back();
            // "X:name" is relative to the drive's current folder, which for a
            // mapped drive is its folder.
            out.rooted = true;
        }
    }
    if (!out.rest.empty() && is_separator(out.rest.front())) out.rooted = true;
    return out;
}

std::vector<std::string_view> components(std::string_view rest) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && is_separator(rest[i])) ++i;
        std::size_t j = i;
        while (j < rest.size() && !is_separator(rest[j])) ++j;
        if (j > i) parts.push_back(rest.substr(i, j - i));
        i = j;
    }
    return parts;
}

void append_component(std::string& path, std::string_view os_name) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += os_name;
}

// "folder\" names the folder itself; the operating system reads it the same.
void keep_trailing_separator(const DriveSplit& split, std::string& out) {
    if (!split.rest.empty() && is_separator(split.rest.back()) && !out.empty() && out.back() != '/') out += '/';
}

// The entry of `folder` equal to `name` without case, the first in sorted
// order of its runtime spelling; empty when there is none. Entries whose
// names have no code page 1252 spelling cannot be what the runtime names.
std::string find_ignoring_case(const std::string& folder, std::string_view name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string best_os;
    std::string best_runtime;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view os_name = e->d_name;
        if (os_name == "." || os_name == "..") continue;
        std::string runtime_name = utf8_to_cp1252(os_name);
        if (cp1252_to_utf8(runtime_name) != os_name) continue;
        if (!os_name_equal(runtime_name, name)) continue;
        if (best_os.empty() || runtime_name < best_runtime) {
            best_os = os_name;
            best_runtime = std::move(runtime_name);
        }
    }
    ::closedir(dir);
    return best_os;
}

std::string literal_from(const DriveSplit& split) {
    std::string out = split.base;
    if (split.rooted) out += '/';
    for (std::string_view part : components(split.rest)) append_component(out, cp1252_to_utf8(part));
    keep_trailing_separator(split, out);
    return out;
}

}  // namespace

char os_name_fold(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
        case 0x9A: return static_cast<char>(0x8A);
        case 0x9C: return static_cast<char>(0x8C);
        case 0x9E: return static_cast<char>(0x8E);
        case 0xFF: return static_cast<char>(0x9F);
        default: return c;
    }
}

bool os_name_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (os_name_fold(a[i]) != os_name_fold(b[i])) return false;
    return true;
}

std::string os_path_literal(std::string_view runtime_path) {
    if (runtime_path.empty()) return {};
    return literal_from(split_drive(runtime_path));
}

std::string os_path_resolve(std::string_view runtime_path) {
    if (runtime_path.empty()) return {};
    const DriveSplit split = split_drive(runtime_path);
    std::string literal = literal_from(split);
    if (os_path_exists(literal)) return literal;

    std::string out = split.base;
    if (split.rooted) out += '/';
    bool resolving = true;
    for (std::string_view part : components(split.rest)) {
        const std::string os_part = cp1252_to_utf8(part);
        std::string next = out;
        append_component(next, os_part);
        if (!resolving || part == "." || part == ".." || os_path_exists(next)) {
            out = std::move(next);
            continue;
        }
        const std::string found = find_ignoring_case(out, part);
        if (found.empty()) {
            // Nothing further down can exist: keep the rest as written.
            resolving = false;
            out = std::move(next);
        } else {
            append_component(out, found);
        }
    }
    keep_trailing_separator(split, out);
    return out;
}

std::string runtime_path_from_os(std::string_view os_path) {
    std::string out = utf8_to_cp1252(os_path);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::size_t os_path_name_start(std::string_view runtime_path) {
    const std::size_t sep = runtime_path.find_last_of("\\/");
    if (sep != std::string_view::npos) return sep + 1;
    return has_drive(runtime_path) ? 2 : 0;
}

bool os_path_exists(const std::string& os_path) {
    struct stat st;
    return !os_path.empty() && ::lstat(os_path.c_str(), &st) == 0;
}

}  // namespace vtl::platform
