// The text and list functions as expressions use them: FN#SLEN, FN#PARM,
// FN$CHNG, FN$CHRS, FN$MIDS, FN$PARM, FN$TRIM and ENVELOP$. One table of
// expression text and what it gives (the value as text, or "error N").
#include <gtest/gtest.h>

#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

class FuncTextTest : public ExprTest {};

TEST_F(FuncTextTest, Table) {
    run_expressions("functions.cases", "text");
}

}  // namespace
}  // namespace vtl::test
