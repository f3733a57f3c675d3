#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "shell/runtime.h"
#include "shell/startup_steps.h"

namespace vtl::shell {
namespace {

using core::ErrCode;

struct Script {
    std::vector<int> calls;
    ErrCode stage1 = 0;
    ErrCode stage2 = 0;
    ErrCode stage3 = 0;
    std::string lang_in_stage1;
};
Script g_script;

ErrCode recording_callback(int call) {
    g_script.calls.push_back(call);
    switch (stage_of(call)) {
        case 1:
            if (!g_script.lang_in_stage1.empty())
                core::env_set(0, core::env::kLangCode, core::strval_of(g_script.lang_in_stage1));
            return g_script.stage1;
        case 2: return g_script.stage2;
        default: return g_script.stage3;
    }
}

std::string env_text(int section, int slot) { return std::string(core::env_get(section, slot).view()); }

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_script = Script{};
        runtime_prepare(nullptr);
    }
    void TearDown() override { core::core_stop(); }

    ErrCode start(std::string_view code, std::uint8_t flags = 2, std::string_view line = "ventalio") {
        AppDescriptor app{code, "Ventalio para Windows B\xE1sico", flags, &recording_callback};
        ::testing::internal::CaptureStderr();
        const ErrCode e = runtime_start(line, app);
        shown_ = ::testing::internal::GetCapturedStderr();
        return e;
    }
    std::string shown_;
};

TEST_F(RuntimeTest, StartRunsBothStagesAndStoresTheSettings) {
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    EXPECT_EQ(g_script.calls, (std::vector<int>{2 * 16 + 1, 2 * 16 + 2}));
    EXPECT_EQ(env_text(0, core::env::kApName), "VTLAPL00:ZarozErevu");
    EXPECT_EQ(env_text(0, core::env::kApDesc), "Ventalio para Windows B\xE1sico");
    EXPECT_EQ(env_text(0, core::env::kLangCode), "ES");
    EXPECT_EQ(env_text(0, core::env::kCmdLine), "ventalio");
    const std::string locale = env_text(0, core::env::kLocale);
    EXPECT_EQ(locale, std::string(",.'0123456789,-D',' NS','  ,NO,SI'") + '\0' +
                          "'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,"
                          "Diciembre','[D] de [M] de [Y]'" + '\0' + ' ');
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RuntimeTest, CommandLineSetsTheApplicationCodeAndTrace) {
    struct Case {
        const char* line;
        const char* apname;
        int trace;
    };
    const Case cases[] = {
        {"ventalio", "VTLAPL00:ZarozErevu", 1},
        {"ventalio /APNAME:ZZ01 /TRACE:8", "ZZ01:ZarozErevu", 9},
        {"ventalio -apname:zz02 --TRACE:256", "ZZ02:ZarozErevu", 257},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(start("VTLAPL00:ZarozErevu", 2, c.line), 0) << c.line;
        EXPECT_EQ(env_text(0, core::env::kApName), c.apname) << c.line;
        EXPECT_EQ(trace_get(), c.trace) << c.line;
        core::core_stop();
    }
}

TEST_F(RuntimeTest, OneCharacterCodeFromTheCommandLineFailsWith156) {
    EXPECT_EQ(start("VTLAPL00:ZarozErevu", 2, "ventalio /APNAME:Z"), 156);
    EXPECT_EQ(env_text(0, core::env::kApName), "Z:ZarozErevu");
}

TEST_F(RuntimeTest, LanguageSetInStageOneIsKept) {
    g_script.lang_in_stage1 = "EN";
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    EXPECT_EQ(env_text(0, core::env::kLangCode), "EN");
}

TEST_F(RuntimeTest, OneCharacterCodeEndsWith156AfterStageTwo) {
    EXPECT_EQ(start("V:ZarozErevu"), 156);
    EXPECT_EQ(g_script.calls.size(), 2u);
    EXPECT_NE(shown_.find("LOADSTRERROR"), std::string::npos) << shown_;
}

TEST_F(RuntimeTest, StageTwoFailureReplacesTheShortCodeResult) {
    g_script.stage2 = 164;
    EXPECT_EQ(start("V"), 164);
    EXPECT_NE(shown_.find("Fichero no encontrado"), std::string::npos) << shown_;
}

TEST_F(RuntimeTest, ShortCodeIsNotCheckedWithoutTheDictionaryFlag) {
    EXPECT_EQ(start("V", 0), 0);
}

TEST_F(RuntimeTest, SmallStageOneAnswerEndsTheStartSilently) {
    g_script.stage1 = 50;
    EXPECT_EQ(start("VTLAPL00:ZarozErevu"), 50);
    EXPECT_EQ(g_script.calls.size(), 1u);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(RuntimeTest, SuccessfulStartClearsTheErrorTextAndPendingError) {
    g_script.stage1 = 0;
    ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
    EXPECT_EQ(env_text(core::env::kEnvVar, core::env::kErrorText), "");
    EXPECT_EQ(core::err_pending().code, 0);
}

TEST_F(RuntimeTest, StopPicksSessionThenStageThreeThenFreeing) {
    struct Case {
        ErrCode session, stage3, exit;
    };
    const Case cases[] = {{145, 0, 145}, {122, 0, 0}, {0, 130, 130}, {0, 5, 0}, {0, 0, 0}, {200, 130, 200}};
    for (const Case& c : cases) {
        ASSERT_EQ(start("VTLAPL00:ZarozErevu"), 0);
        g_script.stage3 = c.stage3;
        EXPECT_EQ(runtime_stop(&recording_callback, c.session), c.exit) << c.session << " " << c.stage3;
        EXPECT_EQ(stage_of(g_script.calls.back()), 3);
        g_script = Script{};
    }
}

}  // namespace
}  // namespace vtl::shell
