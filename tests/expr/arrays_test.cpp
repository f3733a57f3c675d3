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

using Case = test::ExprCase;

// Each table runs in order in one store: later lines see the arrays that
// earlier ones created.
TEST_F(Arrays, ReadCreatesAndStoresAddressRowMajor) {
    const Case cases[] = {
        {"T#(3;4)", ""},                 // creates a 4 x 5 array of zeros
        {"T#(2;5)=7", "7"},              // offset 2 x 5 + 5 = 15: row 3, column 0
        {"T#(3;0)", "7"},
        {"T#(3;4)=1.25;T#(3;4)", "1.25"},
        {"T#(2.6;0)", "7"},              // indices are read rounded
        {"T#(4;0)", "error 168"},        // offset 20 of 20 elements
        {"T#(0;-1)", "error 168"},       // a negative index
        {"T#(1;1;1)", ""},               // a third index adds itself
        {"Q#(1)=2", "error 149"},        // a store needs an existing array
        {"Q#(1)", ""},
        {"Q#(1)=2;Q#(1)", "2"},
        {"Z#(0)", "error 147"},          // one element only
        {"Z#(0;0;0)", "error 147"},
        {"F#(1;1;1;1;1)", "error 149"},  // five indices
        {"F#(1;1;1;1)", ""},             // four are allowed
        {"G#(-1)", "error 168"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
    const ArrayDesc t = desc("T#(");
    EXPECT_EQ(t.dims, 2);
    EXPECT_EQ(t.extents[0], 4);
    EXPECT_EQ(t.extents[1], 5);
    EXPECT_EQ(t.total, 20u);
    for (const char* never : {"Z#(", "G#("}) EXPECT_EQ(array_find(core::strval_of(never)), -1) << never;
}

TEST_F(Arrays, ElementsKeepTheirKindsRules) {
    const Case cases[] = {
        {"N(3)", ""},
        {"N(1)=2.7;N(1)", "3"},          // integer elements round as integer variables do
        {"N(1)=-2.7;N(1)", "-3"},
        {"N(1)=2.5;N(1)", "3"},          // half away from zero
        {"N(2)=40000;N(2)", "-25536"},   // and keep 16 bits
        {"N(3)='12';N(3)", "error 128"}, // a text is no number, whatever its bytes
        {"P#(2)", ""},
        {"P#(2)=1.25;P#(2)", "1.25"},
        {"P#(0)='3.5';P#(0)*2", "error 128"},
        {"P#(0)='12345678';P#(0)", "error 128"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
    EXPECT_EQ(desc("N(").element_size, 2);
    EXPECT_EQ(desc("P#(").element_size, 8);
}

TEST_F(Arrays, SizesAreReckonedIn32BitsAndHeldTo65535Bytes) {
    const Case cases[] = {
        {"B#(8190)", ""},                // 8191 x 8 = 65528 bytes
        {"C#(8191)", "error 149"},       // 65536 bytes
        {"I(32766)", ""},                // 65534 bytes
        {"J(32767)", "error 149"},
        {"M(256;255)", "error 149"},     // 65792 elements: 512 bytes if sizes wrapped at 16 bits
        {"M(65535;65535)", "error 149"},
        {"M#(2147483647)", "error 149"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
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
    const Case cases[] = {
        {"S$(3)", "ab "},
        {"S$(1)='XYZW'", "XYZW"},
        {"S$(1)", "XYZ"},                                  // cut at the element's size
        {"S$(1)='Q';S$(1)", "QYZ"},                        // written from the element's start
        {"S$(2)", "ab "},
        {"S$(2;0)", "ab "},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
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
    const Case cases[] = {
        {"_LIN$(3)", "linea 3"},
        {"_LIN$(2;9)", "linea 2"},
        {"_QTY#(1)*2", "5"},
        {"_ROWS(0)+1", "8"},
        {"_NONE(1)", "error 161"},
        {"_LIN$(1)='x'", "error 147"},                     // no assignment target
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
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
