// The fenced blocks of a reference page under docs/, for the tests that
// run its examples as written: each block's info text (what follows the
// opening fence) and its lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vtl::test {

struct DocBlock {
    std::string info;
    std::vector<std::string> lines;
};

// The page docs/NAME of the source tree, whole; empty when it cannot be read.
inline std::string doc_page(const std::string& name) {
    std::ifstream in(std::filesystem::path(VENTALIO_SOURCE_DIR) / "docs" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<DocBlock> doc_blocks(const std::string& text) {
    std::vector<DocBlock> blocks;
    bool open = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("```", 0) == 0) {
            if (!open) blocks.push_back(DocBlock{line.substr(3), {}});
            open = !open;
        } else if (open) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

// A program's output with CR dropped and each line's trailing blanks cut,
// for comparing with what a page shows.
inline std::string without_trailing_blanks(const std::string& text) {
    std::string out, line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            line.erase(line.find_last_not_of(' ') + 1);
            out += line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return out + line;
}

}  // namespace vtl::test
