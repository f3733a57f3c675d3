// The reference of the expression language (docs/expressions.md) shows its
// examples as lines "expression ⇒ value" in blocks marked "expr". Every
// one of them is evaluated here, in order and in one session, so that the
// reference cannot drift from the program.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "expr/expr_fixture.h"
#include "expr/format_fixture.h"
#include "expr/formatting/locale.h"
#include "platform/text_codec.h"

namespace vtl::test {
namespace {

constexpr std::string_view kArrow = " \xE2\x87\x92";   // " ⇒" in UTF-8
constexpr std::string_view kBlockStart = "```expr";
constexpr std::string_view kBlockEnd = "```";

struct Example {
    int line = 0;
    std::string text;       // UTF-8, as written
    std::string expected;   // UTF-8
};

std::vector<Example> read_examples(const std::string& path) {
    std::ifstream in(path);
    std::vector<Example> out;
    std::string line;
    bool inside = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!inside) {
            inside = line == kBlockStart;
            continue;
        }
        if (line == kBlockEnd) {
            inside = false;
            continue;
        }
        const std::size_t arrow = line.find(kArrow);
        if (arrow == std::string::npos) {
            out.push_back({number, line, "(no arrow)"});
            continue;
        }
        std::string value = line.substr(arrow + kArrow.size());
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        out.push_back({number, line.substr(0, arrow), value});
    }
    return out;
}

// As the shop runs: the Spanish locale and language.
class DocsExamples : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLocale, core::strval_of(kSpanishLocale)), 0);
        ASSERT_EQ(expr::locale_refresh(), 0);
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLangCode, core::strval_of("ES")), 0);
    }
};

TEST_F(DocsExamples, EveryExampleOfTheReferenceGivesItsValue) {
    const std::vector<Example> examples = read_examples(std::string(VENTALIO_SOURCE_DIR) + "/docs/expressions.md");
    ASSERT_GT(examples.size(), 100u);
    for (const Example& e : examples) {
        const std::string got = platform::cp1252_to_utf8(eval(platform::utf8_to_cp1252(e.text)));
        // An error shows its code only.
        EXPECT_EQ(got, e.expected) << "docs/expressions.md line " << e.line << ": " << e.text;
    }
}

}  // namespace
}  // namespace vtl::test
