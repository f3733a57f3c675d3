// Runs the built program as a user would and checks what it says and how
// it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    int status = -1;
    std::string err;
};

// Runs ventalio in /tmp with the arguments; `out` selects which stream is
// collected (the other is dropped).
RunResult run_ventalio(const std::string& args, bool out = false, const std::string& folder = "/tmp") {
    const std::string program = std::string(VENTALIO_BIN_DIR) + "/ventalio";
    const std::string command = "cd '" + folder + "' && VENTALIO_UI=headless '" + program + "' " + args + (out ? " 2>/dev/null" : " 2>&1 >/dev/null");
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.err.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A scratch copy of the bundled shop, so that runs (and their error logs)
// never write into the source tree.
std::string shop_copy() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vtl_shop_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio", dir, fs::copy_options::recursive);
    return dir.string();
}

std::string empty_folder() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vtl_empty_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

const std::string kShop = shop_copy();

TEST(Ventalio, StartsOnTheBundledShopAndEndsCleanlyWithoutAMenuSession) {
    const RunResult r = run_ventalio("", false, kShop);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("men\xC3\xBA principal"), std::string::npos) << r.err;
}

TEST(Ventalio, OneCharacterApplicationCodeShowsTheErrorAndExits156) {
    // The application prefix becomes "Z", which names the settings file too.
    std::filesystem::copy_file(kShop + "/VTCLCFIX.DAT", kShop + "/ZCLCFIX.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    const RunResult r = run_ventalio("/APNAME:Z", false, kShop);
    EXPECT_EQ(r.status, 156);
    EXPECT_NE(r.err.find("Alerta de Mensaje Fatal: Error LOADSTRERROR"), std::string::npos) << r.err;
}

TEST(Ventalio, AMissingMandatorySettingsFileIs164WithItsName) {
    const RunResult r = run_ventalio("", false, empty_folder());
    EXPECT_EQ(r.status, 164);
    EXPECT_NE(r.err.find("Error Fichero no encontrado: VTCLCFIX.DAT"), std::string::npos) << r.err;
}

TEST(Ventalio, HelpPrintsTheUsage) {
    for (const char* arg : {"--help", "-h", "/?"}) {
        const RunResult r = run_ventalio(arg, true);
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_NE(r.err.find("Uso: ventalio"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("\"/DPATH:'/srv/tienda/defs'\""), std::string::npos);
    }
}

}  // namespace
