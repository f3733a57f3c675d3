// The accumulators "_#": reading by position and by name, sizing with
// 'DIM' and clearing with 'CLS'. Each test starts without the array and
// runs its steps in order (functions.cases).
#include <gtest/gtest.h>

#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

class FuncAccumTest : public ExprTest {};

TEST_F(FuncAccumTest, ReadingByPosition) { run_expressions("functions.cases", "accumulators by position"); }

TEST_F(FuncAccumTest, AssignedThenRead) { run_expressions("functions.cases", "accumulators assigned"); }

TEST_F(FuncAccumTest, Dimension) { run_expressions("functions.cases", "accumulators dimension"); }

TEST_F(FuncAccumTest, ByName) { run_expressions("functions.cases", "accumulators by name"); }

TEST_F(FuncAccumTest, Clearing) { run_expressions("functions.cases", "accumulators clearing"); }

}  // namespace
}  // namespace vtl::test
