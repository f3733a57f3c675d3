// System variables in their fixed order with their start-up values, read by
// name and by index, their effects on numbers, comparisons and dates, and
// the "." constant keys and texts.
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "core/lists.h"
#include "expr/formatting/dates.h"
#include "expr/expr_fixture.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "expr/stores/var_store.h"

namespace vtl::expr {
namespace {

using test::str;

class SysVars : public test::ExprTest {};

// The order the runtime and stored definitions rely on, written out again
// here so that a change to the list shows.
constexpr std::string_view kExpectedOrder =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG,_DEVWID,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,_STAT,_LASTKEY,_SGN,"
    "_UPSTAT,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,_SCRSTAT,_LMAX,_LNUM,_LLST,_HNUM,_SAFE,"
    "_LB,_AUX,_KEYMAP,_SERIAL,_TRACE,_PRECIS,_BYEAR,_BKYEAR,_DX,_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,"
    "_USER02,_USER03";

// Each name in the written order must be found at its own position, which is also its SysVar
// value. All start at 0 except the nine listed, and a zero reads back through eval as empty.
TEST_F(SysVars, CreatedInTheirOrderWithTheirStartValues) {
    ASSERT_EQ(sysvars_create(), 0);
    const core::StrVal order = core::strval_of(kExpectedOrder);
    ASSERT_EQ(core::list_count(order, ','), kSysVarCount);
    struct Start {
        SysVar var;
        int value;
    };
    const Start nonzero[] = {{SysVar::DevHig, 24}, {SysVar::DevWid, 80}, {SysVar::LastKey, 4},
                             {SysVar::UpStat, 1},  {SysVar::Lb, 128},    {SysVar::Trace, 1},
                             {SysVar::Precis, 2},  {SysVar::BYear, 2000}, {SysVar::BkYear, 80}};
    for (int i = 0; i < kSysVarCount; ++i) {
        const std::string name = str(core::list_field(order, ',', i + 1));
        EXPECT_EQ(var_find(core::strval_of(name)).index, i) << name;
        int expected = 0;
        for (const Start& s : nonzero)
            if (static_cast<int>(s.var) == i) expected = s.value;
        EXPECT_EQ(sysvar_get(i), expected) << name;
        EXPECT_EQ(eval(name), expected == 0 ? "" : std::to_string(expected)) << name;
    }
    // Names section 2 lists the system texts, and the texts section starts with exactly
    // kSysTextCount entries.
    EXPECT_EQ(str(core::env_get(kVarNamesSection, 2)), "_ACUM$,_ACUMX$,_LTEXT$");
    EXPECT_EQ(core::env_count(kVarTextsSection), kSysTextCount);
    EXPECT_EQ(eval("_ACUMX$"), "");
}

// The cases run in order on one store. A _PRECIS assignment already applies later in its own
// expression. At 0 decimals 7/2 = 3.5 rounds to 4, and 40000 stored in the integer N reads back as
// 40000 - 65536 = -25536.
TEST_F(SysVars, DecimalsFollowPrecisAsSoonAsItIsAssigned) {
    Value v;
    ASSERT_EQ(var_fetch(core::strval_of("_PRECIS"), &v), 0);
    EXPECT_EQ(v.n, 200);                          // 2 at two decimals
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"1/3", ".33"},
        {"_PRECIS=4;1/3", ".3333"},
        {"_PRECIS=0;7/2", "4"},
        {"_PRECIS=2;N=40000;N", "-25536"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
    // It is 2 here because the last case set it back.
    EXPECT_EQ(sysvar_get(SysVar::Precis), 2);
}

// sysvar_flag sets or clears bits and returns whether they are set afterwards. Bit 128 of _AUXSTAT
// turns the wildcard off, so 'ABC'=='a*' stops being true; clearing it leaves only bit 1.
TEST_F(SysVars, FlagsSwitchBitsAndAuxstat128SwitchesOffWildcards) {
    EXPECT_EQ(eval("'ABC'=='a*'"), "1");
    EXPECT_TRUE(sysvar_flag(kSysVarAuxStat, kAuxNoWildcards, true));
    EXPECT_EQ(eval("_AUXSTAT"), "128");
    EXPECT_EQ(eval("'ABC'=='a*'"), "");
    EXPECT_TRUE(sysvar_flag(kSysVarAuxStat, 1, true));
    EXPECT_TRUE(sysvar_test(kSysVarAuxStat, 129));
    EXPECT_FALSE(sysvar_flag(kSysVarAuxStat, kAuxNoWildcards, false));
    EXPECT_EQ(sysvar_get(kSysVarAuxStat), 1);
    EXPECT_FALSE(sysvar_test(kSysVarAuxStat, 6));
    sysvar_set(kSysVarCount, 5);                 // not a system variable: nothing happens
    EXPECT_EQ(sysvar_get(kSysVarCount), 0);
}

// After sysvars_create, formatting reads the values just assigned. The pointer is cleared before
// and after so no later run inherits it.
TEST_F(SysVars, FormattingReadsTheSameVariables) {
    format_context().sysvar = nullptr;
    ASSERT_EQ(sysvars_create(), 0);
    eval("_BYEAR=1900;_BKYEAR=50;_PRECIS=3");
    EXPECT_EQ(format_sysvar(sysvar::kBaseYear), 1900);
    EXPECT_EQ(format_sysvar(sysvar::kBreakYear), 50);
    EXPECT_EQ(format_precis(), 3);
    format_context().sysvar = nullptr;
}

// A "." name is looked up among lower-case constant keys; an unknown one is the number 0, which
// reads as empty. Since .datem is 100, .datem*2 shows 200 at two decimals.
TEST_F(SysVars, ConstantKeysAndTexts) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {".envvar", "9"},
        {".dialog", "7"},
        {".datey", "10000"},
        {".iscgi", "16384"},
        {".xyz", ""},                            // no key: read as a number, 0
        {".ENVVAR", ""},                         // keys are lower case only
        {".5", ".5"},
        {".datem*2", "200"},
        {"_PRECIS=0;.datem", "100"},             // scaled at the decimals in force
        {"_PRECIS=2;.lf$+.tab$", "\r\n\t"},
        {".pchr$+.null$+'x'", "\\x"},
    };
    for (const auto& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
    std::int32_t value = 0;
    EXPECT_TRUE(const_key(core::strval_of("usrfif"), &value));
    EXPECT_EQ(value, 38);
    // const_key matches case exactly, so "Usrfif" is refused.
    EXPECT_FALSE(const_key(core::strval_of("Usrfif"), &value));
}

// A constant text cannot be assigned (147); it keeps its value and never enters the variable
// store.
TEST_F(SysVars, ConstantTextsAreNoVariables) {
    EXPECT_EQ(eval(".lf$='x'"), "error 147");
    EXPECT_EQ(eval(".lf$"), "\r\n");
    EXPECT_EQ(var_find(core::strval_of(".lf$")).index, kVarAbsent);
}

}  // namespace
}  // namespace vtl::expr
