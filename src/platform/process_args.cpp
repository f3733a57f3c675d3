/*
 * Rebuilds a Windows-style command line from argv. The program path comes from /proc/self/exe, or
 * from argv[0] when that link cannot be read, with slashes turned to backslashes. Then each
 * argument, converted from UTF-8 to CP1252, follows one blank.
 */
#include "platform/process_args.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

std::string backslashed(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string quote_option_value(const std::string& arg) {
    std::string_view a = arg;
    std::size_t start = 0;
    if (a.starts_with("--"))
        start = 2;
    else if (a.starts_with("/") || a.starts_with("-"))
        start = 1;
    else
        return arg;
    // The separator must follow a non-empty option name: "/out:my file" gives /out:"my file",
    // while "/:x y", a value without a blank, or one already holding a quote comes back unchanged.
    const std::size_t sep = a.find_first_of(":=", start);
    if (sep == std::string_view::npos || sep == start) return arg;
    std::string_view value = a.substr(sep + 1);
    if (value.find(' ') == std::string_view::npos) return arg;
    if (value.find('"') != std::string_view::npos || value.find('\'') != std::string_view::npos) return arg;
    std::string out(a.substr(0, sep + 1));
    out += '"';
    out += value;
    out += '"';
    return out;
}

}  // namespace

std::string program_path(const char* argv0) {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the returned length n alone bounds the string built from
    // buf.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path;
    if (n > 0)
        path.assign(buf, static_cast<std::size_t>(n));
    else if (argv0 != nullptr)
        path = argv0;
    return utf8_to_cp1252(backslashed(path));
}

std::string command_line_from_argv(int argc, const char* const* argv) {
    std::string path = program_path(argc > 0 ? argv[0] : nullptr);
    std::string line = path.find(' ') != std::string::npos ? "\"" + path + "\"" : path;
    for (int i = 1; i < argc; ++i) {
        line += ' ';
        line += quote_option_value(utf8_to_cp1252(argv[i]));
    }
    return line;
}

int exit_status(unsigned code) { return code < 256 ? static_cast<int>(code) : 255; }

}  // namespace vtl::platform
