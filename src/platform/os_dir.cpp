/*
 * Lists, matches and stats folder entries on a POSIX system for the runtime. os_dir_find splits a
 * runtime pattern at its last component, matches directory names with os_wildcard_match (built on
 * match_plain), fills each hit through statx in fill_entry and sorts the result by name. Names
 * cross between the disk's UTF-8 and code page 1252 through text_codec, and paths go through
 * os_path resolution. It also turns epoch milliseconds into local date and time, and reads,
 * changes and creates folders, reporting failures as errno values.
 */
#include "platform/os_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/os_path.h"
#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

// Classic matching with one point to return to after the last "*".
bool match_plain(std::string_view pattern, std::string_view name) {
    // star is the pattern position of the latest '*' and resume the name position it currently
    // ends at; a mismatch retries with that star taking one more character. Example: "a*c" against
    // "abc": 'b' mismatches 'c', so the star takes "b" and 'c' then matches.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || os_name_fold(pattern[p]) == os_name_fold(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match an empty rest, so "ab*" matches "ab".
    return p == pattern.size();
}

std::int64_t to_ms(const statx_timestamp& t) {
    // Sub-millisecond nanoseconds are dropped: 2 s and 345678901 ns give 2345.
    return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool fill_entry(int dir_fd, const char* path, std::string runtime_name, OsEntry& out) {
    struct statx st;
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    // Follows symbolic links first; when that fails, as for a link whose target is missing, the
    // link itself is stated.
    if (::statx(dir_fd, path, 0, mask, &st) != 0 &&
        ::statx(dir_fd, path, AT_SYMLINK_NOFOLLOW, mask, &st) != 0)
        return false;
    out.name = std::move(runtime_name);
    out.attributes = 0;
    const bool is_dir = S_ISDIR(st.stx_mode);
    if (is_dir) out.attributes |= attr::kDirectory;
    if (!out.name.empty() && out.name.front() == '.') out.attributes |= attr::kHidden;
    // Read-only reflects only the owner's write bit, not what the process may actually do.
    if ((st.stx_mode & S_IWUSR) == 0) out.attributes |= attr::kReadOnly;
    // kNormal is set only when no other bit was.
    if (out.attributes == 0) out.attributes = attr::kNormal;
    out.size = is_dir ? 0 : static_cast<std::int64_t>(st.stx_size);
    out.accessed_ms = to_ms(st.stx_atime);
    out.written_ms = to_ms(st.stx_mtime);
    // Without a birth time from the file system the creation time falls back to the last write.
    out.created_ms = (st.stx_mask & STATX_BTIME) ? to_ms(st.stx_btime) : out.written_ms;
    return true;
}

std::string base_name(const std::string& os_path) {
    std::string path = os_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool os_has_wildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool os_wildcard_match(std::string_view pattern, std::string_view name) {
    if (!pattern.empty() && pattern.back() == '.') {
        // A trailing dot asks for names without an extension.
        while (!pattern.empty() && pattern.back() == '.') pattern.remove_suffix(1);
        // Example: "*." matches "readme" but not "x.txt"; a dot kept inside the pattern lets
        // dotted names go on to match_plain.
        if (pattern.find('.') == std::string_view::npos && name.find('.') != std::string_view::npos) return false;
        return match_plain(pattern, name);
    }
    if (match_plain(pattern, name)) return true;
    // "NAME.*" also stands for NAME with no extension at all ("*.*" for every name).
    return pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           match_plain(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<OsEntry> os_dir_find(std::string_view runtime_pattern) {
    std::vector<OsEntry> found;
    const std::size_t start = os_path_name_start(runtime_pattern);
    const std::string_view last = runtime_pattern.substr(start);
    // A pattern ending in a separator names no entry, so nothing is listed.
    if (last.empty()) return found;

    if (!os_has_wildcards(last)) {
        const std::string path = os_path_resolve(runtime_pattern);
        // The name is taken from the resolved path, so it is the spelling on disk, not the one
        // typed.
        const std::string os_name = base_name(path);
        std::string runtime_name = utf8_to_cp1252(os_name);
        OsEntry entry;
        if (fill_entry(AT_FDCWD, path.c_str(), std::move(runtime_name), entry)) found.push_back(std::move(entry));
        return found;
    }

    // With no folder part the current folder is listed.
    const std::string folder = start == 0 ? std::string() : os_path_resolve(runtime_pattern.substr(0, start));
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view os_name = e->d_name;
        if (os_name == "." || os_name == "..") continue;
        std::string runtime_name = utf8_to_cp1252(os_name);
        // Skips names that do not survive the UTF-8 to code page 1252 round trip, since the
        // runtime could not name them back.
        if (cp1252_to_utf8(runtime_name) != os_name) continue;
        if (!os_wildcard_match(last, runtime_name)) continue;
        OsEntry entry;
        if (fill_entry(::dirfd(dir), e->d_name, std::move(runtime_name), entry)) found.push_back(std::move(entry));
    }
    ::closedir(dir);
    // Sorting by the byte order of the code page 1252 names makes the result independent of
    // readdir's order.
    std::sort(found.begin(), found.end(), [](const OsEntry& a, const OsEntry& b) { return a.name < b.name; });
    return found;
}

LocalStamp os_local_stamp(std::int64_t epoch_ms) {
    // Splits toward negative infinity: -1 ms becomes second -1 and 999 ms, where plain division
    // would leave a negative millisecond.
    std::int64_t seconds = epoch_ms / 1000;
    std::int64_t ms = epoch_ms % 1000;
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A time that cannot be converted yields the zeroed stamp.
    if (::localtime_r(&t, &local) == nullptr) return {};
    LocalStamp out;
    out.date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    // Example: 01:02:03 and 4 ms give ((60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    out.ms_of_day = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + static_cast<std::int32_t>(ms);
    return out;
}

std::string os_current_dir() {
    std::string buf(256, '\0');
    for (;;) {
        if (::getcwd(buf.data(), buf.size()) != nullptr) {
            // getcwd leaves a terminated string, so the buffer is cut back to its length.
            buf.resize(std::char_traits<char>::length(buf.c_str()));
            return runtime_path_from_os(buf);
        }
        // Only ERANGE grows the buffer, doubling from 256 until past 1 MiB; any other failure
        // returns empty.
        if (errno != ERANGE || buf.size() > (1u << 20)) return {};
        buf.resize(buf.size() * 2);
    }
}

int os_change_dir(std::string_view runtime_folder) {
    const std::string path = os_path_resolve(runtime_folder);
    // A path that does not resolve is reported as ENOENT.
    if (path.empty()) return ENOENT;
    return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

int os_make_dir(std::string_view runtime_folder) {
    const std::string path = os_path_resolve(runtime_folder);
    if (path.empty()) return ENOENT;
    // The mode is further reduced by the process umask.
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

}  // namespace vtl::platform
