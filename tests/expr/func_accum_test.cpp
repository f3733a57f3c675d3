// The accumulators "_#": reading by position and by name, sizing with
// 'DIM' and clearing with 'CLS'. Each test starts without the array.
#include <gtest/gtest.h>

#include "expr/expr_fixture.h"

namespace vtl::test {
namespace {

using Case = ExprCase;

class FuncAccumTest : public ExprTest {
protected:
    void run(std::initializer_list<Case> steps) {
        for (const Case& c : steps) EXPECT_EQ(eval(c.text), c.expected) << c.text;
    }
};

TEST_F(FuncAccumTest, ReadingByPosition) {
    run({
        {"_#(0)", ""},                 // no array: 0, and none is made for it
        {"_#(7)", ""},                 // made with 8 elements
        {"_#(8)", "error 168"},
        {"_#(3;4)", ""},
        {"_#(-1)", "error 168"},
        {"_#()", "error 147"},
        {"_#(1;2;3;4)", "error 147"},
    });
}

TEST_F(FuncAccumTest, AssignedThenRead) {
    run({
        {"_#(5)=12.5;_#(5)", "12.5"},  // an assignment makes 257 elements
        {"_#(3;2)", "12.5"},
        {"_#(256)", ""},
        {"_#(257)", "error 168"},
        {"_#('DIM';300)", "error 168"},
        {"_#('DIM';100)", ""},
    });
}

TEST_F(FuncAccumTest, Dimension) {
    run({
        {"_#('DIM';10)", ""},
        {"_#(10)", ""},
        {"_#(11)", "error 168"},
    });
}

TEST_F(FuncAccumTest, ByName) {
    run({
        {"_ACUMX$='VENTAS,COSTES,MARGEN';_#(1)=4;_#(2)=9;_#('COSTES')", "4"},
        {"_#('VENTAS';2)", "9"},
        {"_#('OTRO')", ""},
        {"_#('costes')", ""},
    });
}

TEST_F(FuncAccumTest, Clearing) {
    run({
        {"_#('CLS')", ""},             // no array: nothing to clear
        {"_#(1)=1;_#(2)=2;_#(3)=3;_#(256)=7;_#('CLS';3;1);_#(1)+_#(2)*10+_#(3)*100", "300"},
        {"_#('CLS';2;5);_#(3)", "3"},  // start after end: nothing
        {"_#('CLS';0;250);_#(3)+_#(256)", "3"},
        {"_#('CLS';1000);_#(3)", ""},  // an end past the array is held to it
        {"_#(1)=1;_#('CLS');_#(1)", ""},
    });
}

}  // namespace
}  // namespace vtl::test
