// Field references through an installed provider (a fixture standing for
// the data layer), and the 125 warning an operand may carry.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/arena.h"
#include "expr/expr_fixture.h"
#include "expr/language/fields.h"
#include "expr/language/scanner.h"
#include "expr/language/token.h"

namespace vtl::test {
namespace {

using core::strval_of;

struct Field {
    char type;
    std::string value;
};

std::map<std::string, Field>& fields() {
    static std::map<std::string, Field> f;
    return f;
}

char type_of(core::StrVal ref) {
    const auto it = fields().find(std::string(ref.view()));
    return it == fields().end() ? 0 : it->second.type;
}

core::ErrCode read(core::StrVal ref, char* type) {
    const std::string name(ref.view());
    if (name == "{}") {  // an empty field part: the current file's number
        *type = 0;
        return core::arena_copy_in(strval_of("3"));
    }
    const auto it = fields().find(name);
    if (it == fields().end()) return core::err::kFileOutBound;
    *type = it->second.type;
    if (core::ErrCode e = core::arena_copy_in(strval_of(it->second.value))) return e;
    return name == "WARN{}" ? expr::kBadType : core::err::kOk;
}

core::ErrCode write(core::StrVal ref, core::StrVal text) {
    const auto it = fields().find(std::string(ref.view()));
    if (it == fields().end()) return core::err::kFileOutBound;
    it->second.value = std::string(text.view());
    return core::err::kOk;
}

const expr::FieldProvider kProvider{&type_of, &read, &write};

class Fields : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        fields() = {{"NAME{}", {'A', "Ana"}}, {"QTY{}", {'N', "2.5"}}, {"WARN{}", {'A', "w"}}};
        expr::expr_set_fields(&kProvider);
    }
    void TearDown() override {
        expr::expr_set_fields(nullptr);
        ExprTest::TearDown();
    }
};

TEST_F(Fields, ValuesAndTypesComeFromTheFieldType) {
    run_expressions("expressions.cases", "fields");
    EXPECT_EQ(expr::expr_scan_at(strval_of("NAME{}"), 0).kind, 9);
    EXPECT_EQ(expr::expr_scan_at(strval_of("QTY{}"), 0).kind, 8);
}

TEST_F(Fields, AssignmentWritesTheValueAsText) {
    EXPECT_EQ(eval("QTY{}=7.50"), "7.5");
    EXPECT_EQ(fields()["QTY{}"].value, "7.5");
    EXPECT_EQ(eval("NAME{}='Eva'"), "Eva");
    EXPECT_EQ(fields()["NAME{}"].value, "Eva");
}

TEST_F(Fields, WithoutAProviderNoFileIsOpen) {
    expr::expr_set_fields(nullptr);
    EXPECT_EQ(eval("QTY{}"), "error 161");
    EXPECT_EQ(eval("QTY{}=1"), "error 161");
}

TEST_F(Fields, WarningOperandTypeAtypical) {
    // A final 125 on a text gives the empty text, and the answer says 125.
    {
        core::ScratchScope scope;
        EXPECT_EQ(expr::expr_eval(strval_of("WARN{}")), expr::kBadType);
        EXPECT_EQ(str(core::arena_current()), "");
    }
    // A sequence goes on after it.
    EXPECT_EQ(eval("WARN{};2"), "2");
    // On the right of "=" it is an error, and nothing is assigned.
    EXPECT_EQ(eval("WT$=WARN{}"), "error 128");
    EXPECT_EQ(eval("WT$"), "");
}

}  // namespace
}  // namespace vtl::test
