// Runs the built program as a user would and checks what it says and how
// it ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>

#include "app/run_program.h"

namespace {

using vtl::test::Collect;
using vtl::test::RunResult;

const vtl::test::ScratchFolder kShop("vtl_shop_", true);
const vtl::test::ScratchFolder kEmpty("vtl_empty_", false);

RunResult run_ventalio(const std::string& args, const std::string& folder, Collect collect = Collect::Err) {
    return vtl::test::run_program("ventalio", args, folder, collect);
}

TEST(Ventalio, StartsOnTheBundledShopAndEndsCleanlyWithoutAMenuSession) {
    const RunResult r = run_ventalio("", kShop.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.text.find("men\xC3\xBA principal"), std::string::npos) << r.text;
}

TEST(Ventalio, OneCharacterApplicationCodeShowsTheErrorAndExits156) {
    // The application prefix becomes "Z", which names the settings file too.
    std::filesystem::copy_file(kShop.path() + "/VTCLCFIX.DAT", kShop.path() + "/ZCLCFIX.DAT",
                               std::filesystem::copy_options::overwrite_existing);
    const RunResult r = run_ventalio("/APNAME:Z", kShop.path());
    EXPECT_EQ(r.status, 156);
    EXPECT_NE(r.text.find("Alerta de Mensaje Fatal: Error LOADSTRERROR"), std::string::npos) << r.text;
}

TEST(Ventalio, AMissingMandatorySettingsFileIs164WithItsName) {
    const RunResult r = run_ventalio("", kEmpty.path());
    EXPECT_EQ(r.status, 164);
    EXPECT_NE(r.text.find("Error Fichero no encontrado: VTCLCFIX.DAT"), std::string::npos) << r.text;
}

TEST(Ventalio, HelpPrintsTheUsage) {
    for (const char* arg : {"--help", "-h", "-?", "'/?'"}) {
        const RunResult r = run_ventalio(arg, kEmpty.path(), Collect::Out);
        EXPECT_EQ(r.status, 0) << arg;
        EXPECT_NE(r.text.find("Uso: ventalio"), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("\"/DPATH:'/srv/tienda/defs'\""), std::string::npos);
        for (const char* option : {"/APNAME:", "/RUN:", "/TRACE:", "/PASSW:"})
            EXPECT_NE(r.text.find(option), std::string::npos) << option;
    }
}

}  // namespace
