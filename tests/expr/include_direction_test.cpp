// The layering of the sources, read from the files themselves: a folder's
// library includes only the libraries below it, the parts of the expression
// layer include only the parts below them, and inside the expression layer
// no two modules (a header and its source file) include each other,
// directly or round a longer cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSources = fs::path(VENTALIO_SOURCE_DIR) / "src";

// Each library folder and the folders it may include, itself aside. "expr"
// stands for all the parts of the expression layer.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {}},
    {"core", {"platform"}},
    {"expr/values", {"core", "platform"}},
    {"expr/formatting", {"expr/values", "core", "platform"}},
    {"expr/language", {"expr/formatting", "expr/values", "core", "platform"}},
    {"expr/stores", {"expr/language", "expr/formatting", "expr/values", "core", "platform"}},
    {"expr/functions", {"expr/stores", "expr/language", "expr/formatting", "expr/values", "core", "platform"}},
    {"shell/messages", {"expr", "core", "platform"}},
    {"data", {"shell/messages", "expr", "core", "platform"}},
    {"proc", {"data", "shell/messages", "expr", "core", "platform"}},
    {"screens", {"proc", "data", "shell/messages", "expr", "core", "platform"}},
    {"output", {"proc", "data", "shell/messages", "expr", "core", "platform"}},
    {"shell", {"screens", "output", "proc", "data", "shell/messages", "expr", "core", "platform"}},
    {"app", {"shell", "screens", "output", "proc", "data", "shell/messages", "expr", "core", "platform"}},
};

// The folder of a path relative to src/: "shell/messages" for its files,
// "expr/<part>" for the expression layer's, else the first component.
std::string folder_of(const std::string& rel) {
    if (rel.rfind("shell/messages/", 0) == 0) return "shell/messages";
    if (rel.rfind("expr/", 0) == 0) {
        const std::size_t slash = rel.find('/', 5);
        return slash == std::string::npos ? "expr" : rel.substr(0, slash);
    }
    if (rel.rfind("platform/", 0) == 0) return "platform";   // the Qt backend belongs to the platform
    return rel.substr(0, rel.find('/'));
}

std::vector<std::string> includes_of(const fs::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::ifstream in(file);
    std::vector<std::string> out;
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, kInclude)) out.push_back(m[1]);
    return out;
}

std::vector<fs::path> sources() {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(kSources)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) out.push_back(e.path());
    }
    return out;
}

TEST(IncludeDirection, EachLibraryIncludesOnlyTheOnesBelowIt) {
    int checked = 0;
    for (const fs::path& file : sources()) {
        const std::string rel = fs::relative(file, kSources).generic_string();
        const std::string from = folder_of(rel);
        const auto allowed = kMayInclude.find(from);
        ASSERT_NE(allowed, kMayInclude.end()) << rel << " lies in a folder the layering does not name";
        for (const std::string& inc : includes_of(file)) {
            if (inc.find('/') == std::string::npos) continue;
            const std::string to = folder_of(inc);
            const bool whole_expr = to.rfind("expr/", 0) == 0 && allowed->second.count("expr") != 0;
            EXPECT_TRUE(to == from || whole_expr || allowed->second.count(to) != 0) << rel << " includes " << inc;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(IncludeDirection, TheExpressionLayerIsMadeOfItsParts) {
    // Every file lies in one of the parts, none at the top of src/expr, and
    // each part named in the layering holds files.
    std::map<std::string, int> files;
    for (const fs::path& file : sources()) {
        const std::string rel = fs::relative(file, kSources).generic_string();
        if (rel.rfind("expr/", 0) == 0) ++files[folder_of(rel)];
    }
    EXPECT_EQ(files.count("expr"), 0u) << "files at the top of src/expr";
    for (const auto& [folder, _] : kMayInclude) {
        if (folder.rfind("expr/", 0) == 0) {
            EXPECT_GT(files[folder], 0) << folder;
        }
    }
}

// The toolkit stays behind the window layer: only the Qt backend includes
// Qt's headers, and only it and the program (which installs it) include the
// backend's own headers. The screens and everything else see the layer's
// interface alone.
TEST(IncludeDirection, OnlyTheQtBackendSeesTheToolkit) {
    static const std::regex kAngle(R"(^\s*#\s*include\s+<(Q[A-Za-z]*|Qt[A-Za-z]+/[^>]*)>)");
    for (const fs::path& file : sources()) {
        const std::string rel = fs::relative(file, kSources).generic_string();
        const bool backend = rel.rfind("platform/qt/", 0) == 0;
        std::ifstream in(file);
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, kAngle)) {
                EXPECT_TRUE(backend) << rel << " includes <" << m[1] << ">";
            }
        for (const std::string& inc : includes_of(file))
            if (inc.rfind("platform/qt/", 0) == 0) {
                EXPECT_TRUE(backend || rel.rfind("app/", 0) == 0) << rel << " includes " << inc;
            }
    }
}

TEST(IncludeDirection, NoModuleOfTheExpressionLayerIncludesItselfRoundACycle) {
    // Module = a file's path without its extension ("expr/values/context");
    // an edge for each include of another module's header.
    std::map<std::string, std::set<std::string>> uses;
    for (const fs::path& file : sources()) {
        const std::string rel = fs::relative(file, kSources).generic_string();
        if (rel.rfind("expr/", 0) != 0) continue;
        const std::string module = (fs::path(rel).parent_path() / file.stem()).generic_string();
        uses[module];
        for (const std::string& inc : includes_of(file)) {
            if (inc.rfind("expr/", 0) != 0) continue;
            const std::string to = (fs::path(inc).parent_path() / fs::path(inc).stem()).generic_string();
            if (to != module) uses[module].insert(to);
        }
    }
    ASSERT_GT(uses.size(), 20u);
    // Depth-first search; a module met again while still open closes a cycle.
    std::map<std::string, int> state;   // 0 new, 1 open, 2 done
    std::vector<std::string> path;
    std::string cycle;
    std::function<void(const std::string&)> visit = [&](const std::string& m) {
        state[m] = 1;
        path.push_back(m);
        for (const std::string& n : uses[m]) {
            if (!cycle.empty()) break;
            if (state[n] == 1) {
                for (auto it = std::find(path.begin(), path.end(), n); it != path.end(); ++it) cycle += *it + " -> ";
                cycle += n;
            } else if (state[n] == 0) {
                visit(n);
            }
        }
        path.pop_back();
        state[m] = 2;
    };
    for (const auto& [m, _] : uses)
        if (state[m] == 0 && cycle.empty()) visit(m);
    EXPECT_EQ(cycle, "");
}

}  // namespace
