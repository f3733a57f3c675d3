// The formatting functions FN#VALN, FN$DATE, FN$MASK and TIME$ with the
// Spanish locale of the start-up, a fixed today (2024-06-11) and a fixed
// time of day (12:34:56.789); then the dates and times of files.
#include <gtest/gtest.h>

#include "expr/format_fixture.h"

#include <utime.h>

#include <ctime>
#include <string>

#include "core/env_table.h"
#include "expr/functions/context.h"
#include "expr/formatting/locale.h"
#include "expr/values/vars.h"
#include "expr/expr_fixture.h"
#include "expr/formatting/context.h"
#include "platform/temp_folder.h"
#include "platform/os_clock.h"

namespace vtl::test {
namespace {

using core::strval_of;

constexpr std::int32_t kToday = 20240611;
constexpr std::int32_t kNow = ((12 * 60 + 34) * 60 + 56) * 1000 + 789;

platform::LocalStamp fixed_moment() { return {kToday, kNow}; }
std::int16_t store_sysvar(int index) { return expr::sysvar_get(index); }

const std::string& kSpanish = test::kSpanishLocale;

class FuncFormatTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        platform::os_set_local_clock(&fixed_moment);
        expr::format_context().sysvar = &store_sysvar;
        ASSERT_EQ(core::env_set(0, 0, strval_of(kSpanish)), 0);
        ASSERT_EQ(expr::locale_refresh(), 0);
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLangCode, strval_of("ES")), 0);
    }
    void TearDown() override {
        platform::os_set_local_clock(nullptr);
        expr::format_context().sysvar = nullptr;
        ExprTest::TearDown();
        expr::locale_refresh();
    }

    // A file of the folder whose last write is the given local time.
    std::string file_written_at(const char* rel, int y, int mo, int d, int h, int mi, int s) {
        dir.make_file(rel, "x");
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = s;
        t.tm_isdst = -1;
        const utimbuf times{std::mktime(&t), std::mktime(&t)};
        EXPECT_EQ(::utime(dir.os(rel).c_str(), &times), 0);
        return dir.runtime(rel);
    }

    TempFolder dir;
};

TEST_F(FuncFormatTest, Table) {
    run_expressions("functions.cases", "format");
}

TEST_F(FuncFormatTest, AnImpossibleTypedDateStaysBlankWithAuxStat64) {
    expr::sysvar_set(expr::kSysVarAuxStat, 64);
    EXPECT_EQ(eval("FN$DATE('31/02/2024';2)"), "          ");
    EXPECT_EQ(eval("FN$DATE('';1)"), "        ");
}

TEST_F(FuncFormatTest, DatesAndTimesOfFiles) {
    const std::string name = file_written_at("a.txt", 2021, 6, 15, 10, 20, 30);
    EXPECT_EQ(eval("FN$DATE('" + name + "';130)"), "15-06-2021");
    EXPECT_EQ(eval("TIME$('" + name + "';131)"), "10:20:30");
    // A file that is not there has no date and no time.
    const std::string missing = dir.runtime("none.txt");
    EXPECT_EQ(eval("FN$DATE('" + missing + "';130)"), "          ");
    EXPECT_EQ(eval("TIME$('" + missing + "';131)"), "");
}

}  // namespace
}  // namespace vtl::test
