/*
 * Tests how the locale text stored in the settings becomes a Locale: decimal and thousands marks,
 * number characters, logical letters and words, month names and the long-date pattern.
 * locale_refresh parses the stored text into a copy that locale_current returns, and a refused
 * text leaves the previous copy in place. locale_day_first reads the language code, while
 * format_sysvar and format_precis read system variables through the reader installed in
 * format_context, or give start-up values when none is installed.
 */
#include "expr/formatting/locale.h"

#include <gtest/gtest.h>

#include "expr/format_fixture.h"

#include <string>

#include "core/env_table.h"
#include "core/core_fixture.h"
#include "expr/formatting/context.h"

namespace vtl::expr {
namespace {

using core::strval_of;

const std::string& kSpanish = test::kSpanishLocale;

class LocaleTest : public test::FormatTest {
protected:
    // Stores the text where locale_refresh reads it; nothing the formatting sees changes until
    // that refresh.
    static void store(const std::string& text) {
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLocale, strval_of(text)), 0);
    }
};

TEST_F(LocaleTest, EmptyLocaleTextGivesTheBuiltInDefault) {
    const Locale& l = locale_current();
    EXPECT_EQ(l.decimal, '.');
    EXPECT_EQ(l.thousands, ',');
    EXPECT_EQ(l.number_chars, "0123456789.-D");
    EXPECT_EQ(l.logical_letters, " NY");
    // The words follow the order of logical_letters: blank, N, Y.
    EXPECT_EQ(l.logical_words[0], "  ");
    EXPECT_EQ(l.logical_words[1], "NO");
    EXPECT_EQ(l.logical_words[2], "YES");
    // The default has no month part.
    EXPECT_EQ(l.months[0], "");
    EXPECT_EQ(l.long_date, "");
}

TEST_F(LocaleTest, SpanishStartUpTextIsParsedWhole) {
    store(kSpanish);
    ASSERT_EQ(locale_refresh(), 0);
    const Locale& l = locale_current();
    EXPECT_EQ(l.decimal, ',');
    EXPECT_EQ(l.thousands, '.');
    EXPECT_EQ(l.number_chars, "0123456789,-D");
    EXPECT_EQ(l.logical_letters, " NS");
    EXPECT_EQ(l.logical_words[2], "SI");
    EXPECT_EQ(l.months[0], "Enero");
    EXPECT_EQ(l.months[2], "Marzo");
    EXPECT_EQ(l.months[11], "Diciembre");
    EXPECT_EQ(l.long_date, "[D] de [M] de [Y]");
}

// The formatting keeps its own copy: stores into the environment table
// (which move its strings) never change what it reads until the next refresh.
TEST_F(LocaleTest, ReadsComeFromAPrivateCopyUntilTheNextRefresh) {
    store(kSpanish);
    ASSERT_EQ(locale_refresh(), 0);
    const Locale& l = locale_current();
    store(".,'0123456789.-D',' NY','  ,NO,YES'");
    // l is a reference taken before these stores; it must still show the Spanish values, and only
    // the refresh below brings in the new text's.
    for (int slot = 20; slot < 60; ++slot)
        ASSERT_EQ(core::env_set(0, slot, strval_of(std::string(100, 'x'))), 0);
    EXPECT_EQ(l.decimal, ',');
    EXPECT_EQ(l.months[2], "Marzo");
    EXPECT_EQ(l.logical_words[2], "SI");

    ASSERT_EQ(locale_refresh(), 0);
    EXPECT_EQ(locale_current().decimal, '.');
    EXPECT_EQ(locale_current().logical_words[2], "YES");
}

TEST_F(LocaleTest, OverlongLocaleIsRefusedAndThePreviousOneStays) {
    store(kSpanish);
    ASSERT_EQ(locale_refresh(), 0);
    // One character over kLocaleTextMax: the refresh returns kStringTooLong and the Spanish copy
    // stays.
    store(std::string(kLocaleTextMax + 1, '.'));
    EXPECT_EQ(locale_refresh(), core::err::kStringTooLong);
    EXPECT_EQ(locale_current().decimal, ',');
    EXPECT_EQ(locale_current().months[11], "Diciembre");
}

TEST_F(LocaleTest, ShortOrIncompleteTextsParseWithoutReadingPastThem) {
    // "x" keeps the default decimal mark yet gives empty number characters, so fields a short text
    // lacks come out empty.
    store("x");
    ASSERT_EQ(locale_refresh(), 0);
    EXPECT_EQ(locale_current().decimal, '.');
    EXPECT_EQ(locale_current().number_chars, "");

    // The NUL byte stands where the logical letters would start; they come out empty while the
    // month list after it is read, and the absent third month and long date stay empty.
    store(std::string(",.'0123456789,-D'") + '\0' + "'Enero,Febrero'");
    ASSERT_EQ(locale_refresh(), 0);
    EXPECT_EQ(locale_current().decimal, ',');
    EXPECT_EQ(locale_current().logical_letters, "");
    EXPECT_EQ(locale_current().months[1], "Febrero");
    EXPECT_EQ(locale_current().months[2], "");
    EXPECT_EQ(locale_current().long_date, "");
}

// Only the exact two-letter upper-case codes count; an empty, one-letter, three-letter or
// lower-case code is not day-first.
TEST_F(LocaleTest, DayFirstOnlyForSpanishFrenchAndItalian) {
    const struct {
        const char* code;
        bool day_first;
    } cases[] = {{"ES", true}, {"FR", true}, {"IT", true}, {"EN", false},
                 {"", false},  {"E", false}, {"ESP", false}, {"es", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLangCode, strval_of(c.code)), 0);
        EXPECT_EQ(locale_day_first(), c.day_first) << c.code;
    }
}

// Reader for format_context: fixed values for three variables and 0 for any other.
std::int16_t sysvar_values(int index) {
    switch (index) {
        case sysvar::kPrecis: return 7;
        case sysvar::kAuxStat: return 64;
        case sysvar::kBaseYear: return 1900;
        default: return 0;
    }
}

// format_precis turns this -1 into 0, as it turns the 7 above into kMaxPrecis.
std::int16_t negative_precis(int index) { return index == sysvar::kPrecis ? -1 : 0; }

TEST_F(LocaleTest, SystemVariablesComeFromTheInstalledReaderOrTheirStartUpValues) {
    // With no reader installed, these are the start-up values.
    EXPECT_EQ(format_sysvar(sysvar::kPrecis), 2);
    EXPECT_EQ(format_sysvar(sysvar::kBaseYear), 2000);
    EXPECT_EQ(format_sysvar(sysvar::kBreakYear), 80);
    EXPECT_EQ(format_sysvar(sysvar::kAuxStat), 0);

    format_context().sysvar = &sysvar_values;
    EXPECT_EQ(format_sysvar(sysvar::kAuxStat), 64);
    EXPECT_EQ(format_sysvar(sysvar::kBaseYear), 1900);
    EXPECT_EQ(format_precis(), kMaxPrecis);   // numbers allow 0 to 4 decimals
    format_context().sysvar = &negative_precis;
    EXPECT_EQ(format_precis(), 0);
}

}  // namespace
}  // namespace vtl::expr
