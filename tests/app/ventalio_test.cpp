// Runs the built program as a user would and checks what it says and how
// it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status = -1;
    std::string err;
};

// Runs ventalio in /tmp with the arguments; `out` selects which stream is
// collected (the other is dropped).
RunResult run_ventalio(const std::string& args, bool out = false) {
    const std::string program = std::string(VENTALIO_BIN_DIR) + "/ventalio";
    const std::string command = "cd /tmp && VENTALIO_UI=headless '" + program + "' " + args + (out ? " 2>/dev/null" : " 2>&1 >/dev/null");
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.err.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(Ventalio, StartsAndEndsCleanlyWithoutAMenuSession) {
    const RunResult r = run_ventalio("");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("men\xC3\xBA principal"), std::string::npos) << r.err;
}

TEST(Ventalio, OneCharacterApplicationCodeShowsTheErrorAndExits156) {
    const RunResult r = run_ventalio("/APNAME:Z");
    EXPECT_EQ(r.status, 156);
    EXPECT_NE(r.err.find("Alerta de Mensaje Fatal: Error LOADSTRERROR"), std::string::npos) << r.err;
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
