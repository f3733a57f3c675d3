// For the tests that run the built programs under a shell and look at the
// pictures they write: a shell command run in a folder with what it printed
// and its exit status, whether a command is installed, a whole file, and
// the size of a PNG picture.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace vtl::test {

struct ShellRun {
    int status = -1;
    std::string out;   // what the redirection leaves on standard output
};

// Runs `command` in `folder` with standard input empty; `streams` says what
// is collected ("2>&1" both streams, "2>&1 >/dev/null" standard error,
// "2>/dev/null" standard output).
inline ShellRun shell_run(const std::string& folder, const std::string& command, const std::string& streams) {
    ShellRun r;
    FILE* p = popen(("cd '" + folder + "' && (" + command + ") " + streams + " </dev/null").c_str(), "r");
    if (p == nullptr) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline bool command_installed(const std::string& name) {
    return shell_run("/", "command -v " + name, "2>/dev/null").status == 0;
}

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG file's header; 0 when it is none.
inline std::pair<int, int> png_size(const std::string& path) {
    const std::string data = file_bytes(path);
    if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return {0, 0};
    auto be32 = [&data](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

}  // namespace vtl::test
