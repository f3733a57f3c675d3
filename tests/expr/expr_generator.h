// Random expressions for checks that look for crashes and hangs: nestings
// of every built-in function, every operator, each kind of variable and
// array, the accumulator and literals of both types, from a fixed seed so
// that a failure comes back on every run.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "expr/language/functions.h"

namespace vtl::test {

// Builds each expression by calling expression, operand and arguments recursively. Every choice
// comes from rng_, so the same seed gives the same sequence of texts.
class ExprGenerator {
public:
    // Collects the names of the built-in functions 1 to kFuncBuiltinCount for operand to choose
    // from.
    explicit ExprGenerator(std::uint32_t seed) : rng_(seed) {
        for (int n = 1; n <= expr::kFuncBuiltinCount; ++n) functions_.emplace_back(expr::func_builtin_name(n));
    }

    // One expression: a few sub-expressions separated by ";".
    std::string next() {
        std::string out = expression(0);
        while (pick(4) == 0) out += ";" + expression(0);
        return out;
    }

private:
    static constexpr int kDepthMax = 4;

    // Gives a number from 0 to n-1; n must be positive.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

    template <std::size_t N>
    std::string_view one_of(const std::string_view (&list)[N]) {
        return list[pick(static_cast<int>(N))];
    }

    std::string expression(int depth) {
        static constexpr std::string_view kOperators[] = {
            "*", "/", "!", "%", "\xF7", "+", "-", "=", ">", "<", "==", ">=", "<=", "<>", "&", "|", "@", "&&", "||", "@@"};
        std::string out = operand(depth);
        // Adds 0 to 2 more operator and operand pairs after the first operand.
        const int more = pick(3);
        for (int i = 0; i < more; ++i) {
            out += one_of(kOperators);
            out += operand(depth);
        }
        return out;
    }

    std::string operand(int depth) {
        static constexpr std::string_view kNumbers[] = {"0", "1", "2", "-1", "2.5", "0.005", "1D3", "12345678",
                                                        "99999999999", "3", "7", ".dialog", ".datey", ""};
        static constexpr std::string_view kTexts[] = {"'abc'", "'12345678'", "''", "'a,b,c'", "'*b*'", "'[1+1]'",
                                                      "'NEW'", "'CLS'", "'DIM'", "'FIT'", "'UCASE'", "'FILTER'",
                                                      "\"x;y\"", "'1-5,6-9'", "'TOP'", "'12:30:15'", "'I<3'"};
        static constexpr std::string_view kVariables[] = {"I", "J", "N#", "M#", "T$", "U$", "_PRECIS", "_AUXSTAT",
                                                          "_ACUMX$", "_IER", "_LASTKEY", "ventas", ".x$"};
        static constexpr std::string_view kArrays[] = {"A#(", "B(", "_#(", "C$(", "_F$(", "D#("};
        // At kDepthMax or deeper only a number, a text or a variable can be chosen, which stops
        // the recursion.
        const int k = depth >= kDepthMax ? pick(3) : pick(7);
        switch (k) {
            case 0: return std::string(one_of(kNumbers));
            case 1: return std::string(one_of(kTexts));
            case 2: return std::string(one_of(kVariables));
            // An array gets one or two indices.
            case 3: return std::string(one_of(kArrays)) + arguments(depth + 1, 1 + pick(2)) + ")";
            case 4: return "(" + expression(depth + 1) + ")";
            default: {
                const std::string& name = functions_[static_cast<std::size_t>(pick(static_cast<int>(functions_.size())))];
                // A function gets 0 to 4 arguments, whether or not that count fits the function.
                return name + "(" + arguments(depth + 1, pick(5)) + ")";
            }
        }
    }

    std::string arguments(int depth, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            if (i != 0) out += ";";
            // One argument in eight is left empty, which gives empty slots between the ";"
            // separators.
            if (pick(8) != 0) out += expression(depth);
        }
        return out;
    }

    std::mt19937 rng_;
    std::vector<std::string> functions_;
};

}  // namespace vtl::test
