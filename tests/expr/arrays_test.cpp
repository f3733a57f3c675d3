// Arrays: creation on first read, row-major addressing, the element rules
// of each kind, the byte limit reckoned in 32 bits, text templates that are
// taken only when supplied, the accumulator array and the application
// functions of hook 2.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/blocks.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "expr/stores/arrays.h"
#include "expr/expr_fixture.h"
#include "expr/values/numbers.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "expr/stores/var_store.h"

namespace vtl::expr {
namespace {

using test::str;

class Arrays : public test::ExprTest {
protected:
    void TearDown() override {
        core::hook_set(nullptr, core::hook::kLineFunctions);
        test::ExprTest::TearDown();
    }
    static ArrayDesc desc(std::string_view name) {
        ArrayDesc d;
        EXPECT_TRUE(array_desc(array_find(core::strval_of(name)), &d)) << name;
        return d;
    }
    static std::int64_t number_at(std::string_view name, std::int32_t i) {
        const std::int32_t ix[] = {i};
        const core::StrVal e = array_element(array_find(core::strval_of(name)), ix);
        std::int64_t n = -1;
        if (e.len == sizeof n) std::memcpy(&n, e.ptr, sizeof n);
        return n;
    }
};

// Each section of arrays.cases runs in order in one store: later lines see
// the arrays that earlier ones created.
TEST_F(Arrays, ReadCreatesAndStoresAddressRowMajor) {
    run_expressions("arrays.cases", "row-major");
    const ArrayDesc t = desc("T#(");
    EXPECT_EQ(t.dims, 2);
    EXPECT_EQ(t.extents[0], 4);
    EXPECT_EQ(t.extents[1], 5);
    EXPECT_EQ(t.total, 20u);
    for (const char* never : {"Z#(", "G#("}) EXPECT_EQ(array_find(core::strval_of(never)), -1) << never;
}

TEST_F(Arrays, ElementsKeepTheirKindsRules) {
    run_expressions("arrays.cases", "kinds");
    EXPECT_EQ(desc("N(").element_size, 2);
    EXPECT_EQ(desc("P#(").element_size, 8);
}

TEST_F(Arrays, SizesAreReckonedIn32BitsAndHeldTo65535Bytes) {
    run_expressions("arrays.cases", "sizes");
    EXPECT_EQ(array_find(core::strval_of("M(")), -1);
    EXPECT_EQ(eval("B#(8190)=3;B#(8190)"), "3");
}

TEST_F(Arrays, TextArraysTakeOnlyASuppliedTemplate) {
    EXPECT_EQ(eval("S$(3)"), "error 147");                 // no template at all
    // A value on the argument stack that was not supplied as a template is
    // left alone, as a function's arguments would be.
    ASSERT_EQ(core::env_push(core::env::kFnParm, core::strval_of("arg")), 0);
    EXPECT_EQ(eval("S$(3)"), "error 147");
    EXPECT_EQ(core::env_count(core::env::kFnParm), 1);

    ASSERT_EQ(array_template_supply(core::strval_of("ab ")), 0);
    ASSERT_EQ(core::env_push(core::env::kFnParm, core::strval_of("above")), 0);
    EXPECT_EQ(eval("S$(3)"), "error 147");                 // not the top of the stack
    core::env_pop(core::env::kFnParm);
    run_expressions("arrays.cases", "templates");
    EXPECT_EQ(core::env_count(core::env::kFnParm), 1);     // the template was taken
    EXPECT_EQ(str(core::env_top(core::env::kFnParm)), "arg");
    EXPECT_EQ(array_clear(core::strval_of("S$("), 0, 1), 0);
    EXPECT_EQ(eval("S$(1)"), "ab ");
    EXPECT_EQ(eval("R$(2)"), "error 147");                 // a template serves once

    ASSERT_EQ(array_template_supply(core::strval_of("")), 0);
    EXPECT_EQ(eval("E$(2)"), "error 147");                 // an empty template: element size 0
    ASSERT_EQ(array_template_supply(core::strval_of("unused")), 0);
    array_template_drop();
    EXPECT_EQ(core::env_count(core::env::kFnParm), 1);
}

TEST_F(Arrays, TheAccumulatorIsCreatedByAnAssignment) {
    const core::StrVal acc = core::strval_of(kAccumulatorArray);
    EXPECT_EQ(array_add(acc, 3, 150), 149);
    EXPECT_EQ(eval("_#(5)=3"), "3");
    EXPECT_EQ(desc("_#(").total, 257u);
    EXPECT_EQ(number_at("_#(", 5), 300);
    EXPECT_EQ(eval("_#(256)=1"), "1");
    EXPECT_EQ(eval("_#(257)=1"), "error 168");
    EXPECT_EQ(array_add(acc, 3, 150), 0);
    EXPECT_EQ(array_add(acc, 3, 150), 0);
    EXPECT_EQ(number_at("_#(", 3), 300);
    EXPECT_EQ(array_set(acc, 4, -5), 0);
    EXPECT_EQ(number_at("_#(", 4), -5);
    EXPECT_EQ(array_add(acc, 257, 1), 168);
    EXPECT_EQ(array_add(acc, -1, 1), 168);
    EXPECT_EQ(array_set(acc, 0, INT64_MAX), 0);
    EXPECT_EQ(array_add(acc, 0, 1), 155);
    EXPECT_EQ(array_clear(acc, 3, 4), 0);
    EXPECT_EQ(number_at("_#(", 3), 0);
    EXPECT_EQ(number_at("_#(", 4), 0);
    EXPECT_EQ(number_at("_#(", 5), 300);
    eval("N(2)");
    EXPECT_EQ(array_add(core::strval_of("N("), 0, 1), 147);
}

// An application function: the name it was called with and the index.
core::StrVal line_function(core::StrVal name, std::int32_t index) {
    const std::string_view n = name.view();
    if (n == "_LIN$") return core::arena_text("linea " + std::to_string(index));
    if (n == "_QTY#") return core::strval_of("2.5");
    if (n == "_ROWS") return core::strval_of("7");
    return core::strval_error(161);
}

TEST_F(Arrays, UnderscoreElementsAreApplicationFunctions) {
    EXPECT_EQ(eval("_LIN$(3)"), "");                       // no function installed
    EXPECT_EQ(eval("_QTY#(1)+1"), "1");
    core::hook_set_as<AppFunctionHook>(&line_function, core::hook::kLineFunctions);
    run_expressions("arrays.cases", "application functions");
    EXPECT_EQ(array_find(core::strval_of("_LIN$(")), -1);
}

TEST_F(Arrays, FreeingTheStoreReturnsEveryBlock) {
    const int before = core::blk_live_count();
    vars_free();
    const int bare = core::blk_live_count();
    ASSERT_EQ(sysvars_create(), 0);
    eval("A#(3);B(2;2);C#(9)");
    ASSERT_EQ(array_template_supply(core::strval_of("xx")), 0);
    eval("D$(4)");
    EXPECT_EQ(core::blk_live_count(), before + 5);   // four arrays and the descriptors
    vars_free();
    EXPECT_EQ(core::blk_live_count(), bare);
}

}  // namespace
}  // namespace vtl::expr
