// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards. Paths given to its helpers are relative
// to it and written with "/"; file contents are written byte for byte.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_path.h"

namespace vtl::test {

class TempFolder {
public:
    TempFolder() {
        std::error_code ec;
        std::string templ = (std::filesystem::temp_directory_path(ec) / "vtl-test-XXXXXX").string();
        if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder as the operating system names it, and as the runtime does.
    const std::string& path() const { return path_; }
    std::string runtime() const { return platform::runtime_path_from_os(path_); }
    std::string os(std::string_view rel) const { return path_ + "/" + std::string(rel); }
    std::string runtime(std::string_view rel) const { return platform::runtime_path_from_os(os(rel)); }

    void make_dir(std::string_view rel) const {
        std::error_code ec;
        std::filesystem::create_directories(os(rel), ec);
    }
    void make_file(std::string_view rel, std::string_view content = {}) const {
        std::ofstream out(os(rel), std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    std::string read(std::string_view rel) const {
        std::ifstream in(os(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(std::string_view rel) const {
        std::error_code ec;
        return std::filesystem::exists(std::filesystem::symlink_status(os(rel), ec));
    }
    // The names in the folder (or a folder below it), sorted.
    std::string listing(std::string_view rel = {}) const {
        std::error_code ec;
        std::string names;
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(rel.empty() ? path_ : os(rel), ec))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        for (const auto& n : all) names += (names.empty() ? "" : ",") + n;
        return names;
    }

private:
    std::string path_;
};

}  // namespace vtl::test
