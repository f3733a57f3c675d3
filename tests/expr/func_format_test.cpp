// The formatting functions FN#VALN, FN$DATE, FN$MASK and TIME$ with the
// Spanish locale of the start-up, a fixed today (2024-06-11) and a fixed
// time of day (12:34:56.789); then the dates and times of files.
#include <gtest/gtest.h>

#include "expr/format_fixture.h"

#include <utime.h>

#include <ctime>
#include <string>

#include "core/env_table.h"
#include "expr/functions/func_context.h"
#include "expr/formatting/locale.h"
#include "expr/values/vars.h"
#include "expr/expr_fixture.h"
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

using Case = ExprCase;

const Case kCases[] = {
    // FN#VALN: typed numbers in the locale's form...
    {"FN#VALN('12,50')", "12.5"},
    {"FN#VALN('0012,5')", "12.5"},
    {"FN#VALN('-3')", "-3"},
    {"FN#VALN('1.234,50';'N')", "1234.5"},
    {"FN#VALN('abc')", ""},
    {"FN#VALN(5)", "error 128"},
    {"FN#VALN('5';'X')", "error 147"},
    {"FN#VALN('5';'n')", "error 147"},
    {"FN#VALN()", "error 147"},
    // ...and date arithmetic: an amount is added, a second date gives a difference.
    {"FN#VALN('20240305';'D')", "20240305"},
    {"FN#VALN('20240305';'V')", "20240305"},
    {"FN#VALN('20240131';'M';1)", "20240229"},       // the day cut to the new month
    {"FN#VALN('20241231';'D';1)", "20250101"},
    {"FN#VALN('20240301';'D';-1)", "20240229"},
    {"FN#VALN('20240310';'Y';-5)", "20190310"},
    {"FN#VALN('20240310';'D';'20240301')", "9"},
    {"FN#VALN('20250310';'D';'20240310')", "365"},   // whole years count 365 days
    {"FN#VALN('20240310';'M';'20231101')", "4"},
    {"FN#VALN('20240310';'Y';'20200301')", "4"},
    {"FN#VALN('20240310';'V';'20231101')", ""},
    {"FN#VALN('5/3/24';'D';1)", "20240306"},         // a typed date is read first, day first in Spanish
    {"FN#VALN('2024';'D';1)", ""},                   // too short to be a date
    // FN$DATE: numbers as their canonical text, typed dates parsed, bits 0-6 the style.
    {"FN$DATE(20240305;2)", "05-03-2024"},
    {"FN$DATE('20240305';1)", "05-03-24"},
    {"FN$DATE('20240305')", "20240305"},
    {"FN$DATE('20240305';4)", "05 de Marzo de 2024"},
    {"FN$DATE('20240305';3+256)", "Mar 2024"},
    {"FN$DATE('5/3/24';2)", "05-03-2024"},
    {"FN$DATE('';2)", "11-06-2024"},                 // empty: today
    {"FN$DATE('31/02/2024';2)", "11-06-2024"},       // an impossible typed date: today
    {"FN$DATE('20240231';2)", "          "},         // an impossible stored date: blanks
    {"FN$DATE()", "error 147"},
    // FN$MASK
    {"FN$MASK('###,##0.00';1234.5)", "  1.234,50"},
    {"FN$MASK('###,##0.00';1234.5;1)", "  1,234.50"},
    {"FN$MASK('##0';-5)", " -5"},
    {"FN$MASK('\\\\-\\\\';'ABCD';0)", "AB-CD"},
    {"FN$MASK('###';'abc')", "###"},
    {"FN$MASK('Ref.')", "error 147"},
    {"FN$MASK(5;5)", "error 128"},
    // TIME$: the current time, or a typed one of one, two or three fields.
    {"TIME$()", "1234"},
    {"TIME$('';1)", "12:34"},
    {"TIME$('';3)", "12:34:56"},
    {"TIME$('';7)", "12:34:56.789"},
    {"TIME$('';6)", "123456.789"},
    {"TIME$('8:5:3.25';7)", "08:05:03.250"},
    {"TIME$('2:30';3)", "00:02:30"},
    {"TIME$('90';3)", "00:01:30"},
    {"TIME$('25:00:00';1)", "25:00"},
    {"TIME$(5)", "error 128"},
    {"TIME$('1';1;2)", "error 147"},
};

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
    for (const Case& c : kCases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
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
