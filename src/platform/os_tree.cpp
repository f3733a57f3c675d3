/*
 * Thin wrappers over POSIX calls and std::filesystem that report 0 or an errno value instead of
 * throwing. The std::filesystem calls take an error_code, and its value is returned as the errno.
 */
#include "platform/os_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vtl::platform {

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;

}  // namespace

int os_stamp(const std::string& os_path, OsStamp& out) {
    struct stat st;
    if (::stat(os_path.c_str(), &st) != 0) return errno;
    out.folder = S_ISDIR(st.st_mode);
    out.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds joined into one count: 2 s and 500 ns give 2000000500.
    out.written_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNsPerSecond + st.st_mtim.tv_nsec;
    return 0;
}

int os_set_written(const std::string& os_path, std::int64_t written_ns) {
    struct timespec times[2];
    // The count is split back: 2000000500 gives 2 s and 500 ns, and times[1] copies it so the
    // access time and the write time match.
    times[0].tv_sec = static_cast<time_t>(written_ns / kNsPerSecond);
    times[0].tv_nsec = static_cast<long>(written_ns % kNsPerSecond);
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, os_path.c_str(), times, 0) == 0 ? 0 : errno;
}

int os_hard_link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int os_make_folders(const std::string& os_path) {
    std::error_code e;
    std::filesystem::create_directories(os_path, e);
    if (e) return e.value();
    struct stat st;
    // The stat after the call confirms the path really is a folder; any other existing entry gives
    // ENOTDIR.
    if (::stat(os_path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::vector<std::string> os_folder_names(const std::string& os_folder) {
    std::vector<std::string> names;
    // An empty path reads the current folder. The dot entries are dropped and the names sorted by
    // byte value, not by case-free order.
    DIR* d = ::opendir(os_folder.empty() ? "." : os_folder.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

int os_remove_tree(const std::string& os_path) {
    std::error_code e;
    std::filesystem::remove_all(os_path, e);
    return e ? e.value() : 0;
}

}  // namespace vtl::platform
