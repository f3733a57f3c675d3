// Running the built programs as a user would: in a scratch copy of the
// bundled shop (so that runs and their error logs never write into the
// source tree) or in an empty folder, with the headless window layer.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace vtl::test {

struct RunResult {
    int status = -1;
    std::string text;  // what the program wrote on the collected stream
};

enum class Collect { Out, Err };

// What a scratch folder starts with: nothing, a copy of the bundled shop
// (apps/ventalio), a copy of the test shop (tests/fixtures/shop: its
// dictionary and its customers' records), or only the test shop's
// dictionary files.
enum class Contents { Empty, BundledShop, TestShop, TestDictionary };

// A new folder below the system's temporary folder, holding what was asked
// for; it goes when the holder is destroyed.
class ScratchFolder {
public:
    ScratchFolder(const std::string& stem, bool with_shop)
        : ScratchFolder(stem, with_shop ? Contents::BundledShop : Contents::Empty) {}
    ScratchFolder(const std::string& stem, Contents contents) {
        namespace fs = std::filesystem;
        path_ = (fs::temp_directory_path() / (stem + std::to_string(::getpid()))).string();
        fs::remove_all(path_);
        const fs::path source(VENTALIO_SOURCE_DIR);
        const fs::path test_shop = source / "tests" / "fixtures" / "shop";
        switch (contents) {
            case Contents::Empty: fs::create_directories(path_); break;
            case Contents::BundledShop:
                fs::copy(source / "apps" / "ventalio", path_, fs::copy_options::recursive);
                break;
            case Contents::TestShop: fs::copy(test_shop, path_, fs::copy_options::recursive); break;
            case Contents::TestDictionary:
                fs::create_directories(path_);
                for (const char* name : {"VTDICC.DAT", "VTREL.DAT"}) fs::copy_file(test_shop / name, fs::path(path_) / name);
                break;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Runs build/bin/`program` in `folder` with the arguments (already quoted
// for the shell), feeding `input` to its standard input, with the
// environment's `variables` ("NAME=VALUE ..."); collects one stream and
// drops the other.
inline RunResult run_program(const std::string& program, const std::string& args, const std::string& folder,
                             Collect collect, const std::string& input = "", const std::string& variables = "") {
    std::string stdin_path = "/dev/null";
    if (!input.empty()) {
        char name[] = "/tmp/vtl_input_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return {};
        const ssize_t written = write(fd, input.data(), input.size());
        close(fd);
        if (written != static_cast<ssize_t>(input.size())) return {};
        stdin_path = name;
    }
    const std::string binary = std::string(VENTALIO_BIN_DIR) + "/" + program;
    const std::string streams = collect == Collect::Out ? " 2>/dev/null" : " 2>&1 >/dev/null";
    const std::string command =
        "cd '" + folder + "' && VENTALIO_UI=headless " + variables + " '" + binary + "' " + args + streams + " <" + stdin_path;
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (p != nullptr) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.text.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    if (!input.empty()) unlink(stdin_path.c_str());
    return r;
}

}  // namespace vtl::test
