// The variable store: names by kind, reading and assigning through
// expressions, the application's "_" provider in hook 0, kept handles that
// survive the store growing or being started afresh, the limits of the
// stores, local-variable snapshots, "_V" pairs and file-number variables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/blocks.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/pending_error.h"
#include "expr/stores/arrays.h"
#include "expr/expr_fixture.h"
#include "expr/values/numbers.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_snapshot.h"
#include "expr/stores/var_store.h"

namespace vtl::expr {
namespace {

using test::str;

// TearDown removes any provider set in hook kFieldVars before the shared teardown, so the provider
// of UnderscoreNamesAskTheProviderFirst reaches no later case.
class Vars : public test::ExprTest {
protected:
    void TearDown() override {
        core::hook_set(nullptr, core::hook::kFieldVars);
        test::ExprTest::TearDown();
    }
    // True when var_find locates the name; a lookup creates nothing, as
    // ReadingAnUnknownNameGivesNothingAndCreatesNothing checks.
    static bool exists(std::string_view name) { return var_find(core::strval_of(name)).index != kVarAbsent; }
    // A case evaluates its first text (its value ignored), then the second.
    static std::string after(const test::TableCase& c) {
        // An empty first input means the case has nothing to run first.
        if (!c.inputs[0].empty()) eval(c.inputs[0]);
        return eval(c.inputs[1]);
    }
};

TEST_F(Vars, AssignmentsReadBackByKind) {
    test::run_case_section("expressions.cases", "variables by kind", 2, after);
}

// At two decimals 1.5 is kept as 150, and the "#" suffix makes the variable a Number.
TEST_F(Vars, ANumberIsKeptScaledAtTheDecimalsInForce) {
    ASSERT_EQ(eval("X#=1.5"), "1.5");
    Value v;
    ASSERT_EQ(var_fetch(core::strval_of("X#"), &v), 0);
    EXPECT_EQ(v.n, 150);
    EXPECT_EQ(var_find(core::strval_of("X#")).kind, VarKind::Number);
}

// MAXLIN% is an integer variable. The stored 750 is 7.50 at two decimals, rounded to 8, so it is
// fetched as 800. No MAXLIN appears, because the "%" is part of the name.
TEST_F(Vars, APercentSuffixIsAnOrdinaryByteOfAnIntegerName) {
    // Window parameters such as MAXLIN% reach the store by name.
    ASSERT_EQ(var_store(core::strval_of("MAXLIN%"), Value::number(750)), 0);
    EXPECT_EQ(var_find(core::strval_of("MAXLIN%")).kind, VarKind::Integer);
    Value v;
    ASSERT_EQ(var_fetch(core::strval_of("MAXLIN%"), &v), 0);
    EXPECT_EQ(v.n, 800);
    EXPECT_FALSE(exists("MAXLIN"));
}

// Unknown names read as empty and create nothing, yet var_read still pushes a number, 0, for Q#.
TEST_F(Vars, ReadingAnUnknownNameGivesNothingAndCreatesNothing) {
    for (const char* name : {"Q", "Q#", "Q$"}) {
        EXPECT_EQ(eval(name), "") << name;
        EXPECT_FALSE(exists(name)) << name;
    }
    core::ScratchScope scope;
    ASSERT_EQ(var_read(core::strval_of("Q#")), kTypeNumber);
    EXPECT_EQ(num_current(), 0);
}

// A name with an operator, an open parenthesis, no bytes, a "." constant name or a comma is
// refused with 147 by both store and read.
TEST_F(Vars, NamesThatAreNoVariablesAre147) {
    for (const char* name : {"A@B", "A(", "", ".x$", "A,B$"}) {
        EXPECT_EQ(var_store(core::strval_of(name), Value::of_text(core::strval_of("v"))), 147) << name;
        EXPECT_FALSE(exists(name)) << name;
    }
    core::ScratchScope scope;
    EXPECT_EQ(var_read(core::strval_of("A@")), 147);
    EXPECT_EQ(var_read(core::strval_of("T#(")), 147);
}

// Each kind keeps its names in creation order. Numbers are in section 1 (B# then A#, so A# has
// index 1), integers in section 0 after the system integers, and the first user text follows the
// kSysTextCount system texts.
TEST_F(Vars, NamesListsKeepCreationOrderPerKind) {
    eval("B#=1;Z=1;A#=1;C$='x'");
    EXPECT_EQ(str(core::env_get(kVarNamesSection, 1)), "B#,A#");
    const std::string integers = str(core::env_get(kVarNamesSection, 0));
    EXPECT_EQ(integers.substr(integers.rfind(',') + 1), "Z");
    EXPECT_EQ(var_find(core::strval_of("A#")).index, 1);
    EXPECT_EQ(var_find(core::strval_of("C$")).index, kSysTextCount);
}

// The provider of "_" names: a shop name, a quantity, a price, a value that
// hides _PRECIS, a store it keeps and one it refuses.
std::string g_kept;

// Provider for hook kFieldVars. A read returns the value; a write it accepts returns empty, and a
// write it refuses returns an error. kNotHandled sends the name on to the store. _BAD# answers
// with twenty digits, and _DEVWID shadows a system variable.
core::StrVal field_provider(int mode, core::StrVal name, core::StrVal value) {
    const std::string_view n = name.view();
    if (mode == kVarHookRead) {
        if (n == "_SHOP$") return core::strval_of("Centro");
        if (n == "_QTY") return core::strval_of("12");
        if (n == "_PRICE#") return core::strval_of("1.255");
        if (n == "_BAD#") return core::strval_of("99999999999999999999");
        if (n == "_KEEP$") return core::strval_of(g_kept);
        if (n == "_DEVWID") return core::strval_of("132");
    } else if (mode == kVarHookWrite) {
        if (n == "_KEEP$") {
            // The value is also the current arena entry.
            if (core::arena_current().view() != value.view()) return core::strval_error(141);
            g_kept = std::string(value.view());
            return core::strval_empty();
        }
        if (n == "_LOCK") return core::strval_error(175);
    }
    return core::strval_error(core::err::kNotHandled);
}

// Each "_" name reaches the provider before the store, so what it takes or refuses never becomes a
// variable. _OTHER#, which it does not handle, is created in the store as usual.
TEST_F(Vars, UnderscoreNamesAskTheProviderFirst) {
    core::hook_set_as<VarHook>(&field_provider, core::hook::kFieldVars);
    test::run_case_section("expressions.cases", "underscore names", 2, after);
    EXPECT_EQ(sysvar_get(SysVar::DevWid), 80);   // ...but not from the runtime's index access
    EXPECT_EQ(g_kept, "guardado");
    EXPECT_FALSE(exists("_KEEP$"));              // the provider took it
    EXPECT_FALSE(exists("_LOCK"));
    EXPECT_TRUE(exists("_OTHER#"));
    core::err_clear();
    // The provider's refusal, 175, is the store's result and is recorded as a pending error of
    // origin VarNmAssign. err_clear runs first so only this error is seen.
    EXPECT_EQ(var_store(core::strval_of("_LOCK"), Value::number(100)), 175);
    EXPECT_EQ(core::err_pending().origin, core::Origin::VarNmAssign);
}

// Each round bumps T#, K and S$, then adds 120 variables, three per i. T# ends at 3, K at 3 x 2 =
// 6, and G301#+G102# is 301 + 102 = 403.
TEST_F(Vars, KeptScansFollowTheStoreWhenItGrows) {
    // A kept scan holds its variables' places; creating many variables
    // moves them, and the scan must find them again.
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(eval("T#=T#+1;K=K+2;S$=S$+'a'"), std::string(static_cast<std::size_t>(round), 'a'));
        for (int i = 0; i < 40; ++i) {
            const std::string n = std::to_string(round * 100 + i);
            eval("G" + n + "#=" + n + ";H" + n + "=1;J" + n + "$='j'");
        }
    }
    EXPECT_EQ(eval("T#"), "3");
    EXPECT_EQ(eval("K"), "6");
    EXPECT_EQ(eval("G301#+G102#"), "403");
}

// After core_stop and core_start the same expression meets an empty store: X# counts from 0 again,
// the other variables are gone, and the system variables are back at their start values, 2 + 24 =
// 26.
TEST_F(Vars, AStoreStoppedUnderneathStartsAfresh) {
    eval("X#=5;L$='x';Y=7");
    EXPECT_EQ(eval("X#=X#+1"), "6");
    core::core_stop();
    ASSERT_EQ(core::core_start(), 0);
    EXPECT_EQ(eval("X#=X#+1"), "1");             // the same kept scan, a fresh store
    EXPECT_EQ(eval("L$"), "");
    EXPECT_EQ(eval("Y"), "");
    EXPECT_EQ(eval("_PRECIS*1+_DEVHIG"), "26");
}

// With the core stopped, system variables read their start values and an index past them reads 0.
// A fetch succeeds with 0, while creation fails with 157. The core is started again so the
// fixture's teardown finds it running.
TEST_F(Vars, WithoutAStartedCoreReadsGiveStartValuesAndStoresAreRefused) {
    core::core_stop();
    EXPECT_EQ(sysvar_get(SysVar::Precis), 2);
    EXPECT_EQ(sysvar_get(SysVar::BYear), 2000);
    EXPECT_EQ(sysvar_get(kSysVarCount), 0);
    Value v;
    EXPECT_EQ(var_fetch(core::strval_of("X#"), &v), 0);
    EXPECT_EQ(v.n, 0);
    VarRef ref;
    EXPECT_EQ(var_create(core::strval_of("X#"), &ref), 157);
    ASSERT_EQ(core::core_start(), 0);
}

TEST_F(Vars, AListThatCannotGrowIs157AndLeavesNoHalfVariable) {
    // Fill the environment table's text budget with one large setting.
    const std::uint32_t room = core::kEnvStringBudget - core::env_bytes_used() - 8;
    ASSERT_EQ(core::env_set(20, 0, core::strval_of(std::string(room, 'x'))), 0);
    EXPECT_EQ(var_store_int(core::strval_of("LONGNAME_OF_A_COUNTER"), 1), 157);
    EXPECT_FALSE(exists("LONGNAME_OF_A_COUNTER"));
    EXPECT_EQ(eval("LONGNAME_OF_A_COUNTER"), "");
}

TEST_F(Vars, TypedArraysHoldAtMost65535Bytes) {
    constexpr int kFree = 10;   // a slot no table owns
    const std::int64_t n = 7;
    // Writing element 8190 of an empty slot creates 8191 eight-byte elements, 65528 bytes. One
    // more would make 65536, past 65535, so it is refused with 157 and the count stays.
    EXPECT_EQ(typed_write(kFree, 8190, &n, sizeof n), 0);   // 8191 x 8 = 65528 bytes
    EXPECT_EQ(typed_count(kFree), 8191);
    EXPECT_EQ(typed_write(kFree, 8191, &n, sizeof n), 157);
    EXPECT_EQ(typed_count(kFree), 8191);
    const std::int16_t small = 1;
    // The first write fixed the element size at 8 bytes, so a 2-byte element is refused with 141.
    EXPECT_EQ(typed_write(kFree, 3, &small, sizeof small), 141);   // another element size
    std::int64_t zero = -1;
    std::memcpy(&zero, typed_at(kFree, 8189), sizeof zero);
    EXPECT_EQ(zero, 0);                                    // elements between are zero
    // Removing element 0 lowers the count by one.
    EXPECT_EQ(typed_remove(kFree, 0), 0);
    EXPECT_EQ(typed_count(kFree), 8190);
    typed_truncate(kFree, 0);
    // Truncated to zero elements, the slot has none to point at.
    EXPECT_EQ(typed_at(kFree, 0), nullptr);
}

TEST_F(Vars, ATextStoredFarPastTheSectionEndCreatesTheSlotsBetween) {
    const int before = core::env_count(kVarTextsSection);
    // Storing at index before + 5 fills before to before + 4 with empty texts, so the section
    // grows by six.
    ASSERT_EQ(var_store_ref(VarRef{VarKind::Text, static_cast<std::uint16_t>(before + 5)}, Value::of_text(core::strval_of("far"))), 0);
    EXPECT_EQ(core::env_count(kVarTextsSection), before + 6);
    EXPECT_EQ(str(core::env_get(kVarTextsSection, before + 5)), "far");
    EXPECT_EQ(str(core::env_get(kVarTextsSection, before + 2)), "");
}

// Restoring a snapshot drops the names created after it, the array LOC#( included, while variables
// that already existed keep their latest values.
TEST_F(Vars, RestoreForgetsWhatWasCreatedAfterTheSnapshot) {
    eval("OLD$='a';OLD#=1;OLD=1;KEEP#(2)");
    const int blocks = core::blk_live_count();
    const VarsSnapshot s = vars_snapshot();
    eval("L$='local';L#=2;L=3;OLD$='b';OLD#=5;LOC#(3)");
    eval("LOC#(1)=9");
    ASSERT_EQ(vars_restore(s), 0);
    for (const char* name : {"L$", "L#", "L", "LOC#("}) EXPECT_FALSE(exists(name)) << name;
    EXPECT_EQ(eval("L$+OLD$"), "b");             // older variables keep their latest values
    EXPECT_EQ(eval("OLD#"), "5");
    EXPECT_EQ(eval("LOC#(1)"), "");              // a new array, not the one forgotten
    // One live block more than at the snapshot, the array read afresh at LOC#(1).
    EXPECT_EQ(core::blk_live_count(), blocks + 1);
}

// outer cuts the lists below what inner recorded, so inner is refused with 141 and cuts nothing.
TEST_F(Vars, RestoreOfAListShorterThanRecordedIs141) {
    const VarsSnapshot outer = vars_snapshot();
    eval("L1$='x'");
    const VarsSnapshot inner = vars_snapshot();
    ASSERT_EQ(vars_restore(outer), 0);
    EXPECT_EQ(vars_restore(inner), 141);
    EXPECT_EQ(eval("_PRECIS"), "2");              // nothing was cut by the refused restore
}

// var_pair reads _Vn$ as its first byte and the number after it. An empty text gives 0 and 0, "7"
// gives '7' with no number after it, and the missing _V6$ gives kVarPairMissing with both fields
// 0.
TEST_F(Vars, PairsReadTheFirstByteAndTheNumberAfterIt) {
    eval("_V3$='X12';_V4$='';_V5$='7'");
    struct PairCase {
        int n;
        ErrCode code;
        char first;
        int value;
    };
    const PairCase cases[] = {{3, 0, 'X', 12}, {4, 0, 0, 0}, {5, 0, '7', 0}, {6, kVarPairMissing, 0, 0}};
    for (const PairCase& c : cases) {
        VarPair p;
        EXPECT_EQ(var_pair(c.n, &p), c.code) << c.n;
        EXPECT_EQ(p.first, c.first) << c.n;
        EXPECT_EQ(p.value, c.value) << c.n;
    }
}

// Each file becomes a variable under its lower-case name, holding its 1-based position, while the
// upper-case name stays undefined. A name that is no variable gives 147, and the names after it
// are not defined.
TEST_F(Vars, EachDataFileGetsItsNumberUnderItsLowerCaseName) {
    const std::vector<std::string_view> files = {"CUSTOMERS", "ITEMS", "A\xD1O"};
    ASSERT_EQ(vars_define_files(files), 0);
    EXPECT_EQ(eval("customers"), "1");
    EXPECT_EQ(eval("items"), "2");
    EXPECT_EQ(eval("a\xF1o"), "3");
    EXPECT_EQ(eval("CUSTOMERS"), "");
    const std::vector<std::string_view> bad = {"OK", "NO@FILE", "LATER"};
    EXPECT_EQ(vars_define_files(bad), 147);
    EXPECT_FALSE(exists("later"));
}

}  // namespace
}  // namespace vtl::expr
