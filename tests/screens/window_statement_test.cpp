// Window statements: the type word, its number and the arguments, as every
// caller (window commands, field windows) reads them.
#include <gtest/gtest.h>

#include <string>

#include "screens/window_statement.h"

namespace vtl::screens {
namespace {

TEST(WindowStatement, TheWordEndsAtABlankOutsideQuotesElseAtTheFirstComma) {
    // Each case lists the text, the expected code and type, and the word and arguments split out
    // of it. The split is filled in even when the word is refused with 163.
    const struct {
        const char* text;
        core::ErrCode code;
        int type;
        const char* word;
        const char* arguments;
    } cases[] = {
        {"AcceptRun CLIENTE,0,-1,-1", 0, window_type::kAcceptRun, "AcceptRun", "CLIENTE,0,-1,-1"},
        {"ExpEval,X=1", 0, window_type::kExpEval, "ExpEval", "X=1"},
        {"ExpEval X=1, Y=2", 0, window_type::kExpEval, "ExpEval", "X=1, Y=2"},
        {"PrcExec\t'ALTA 2.PDC'", 0, window_type::kPrcExec, "PrcExec", "'ALTA 2.PDC'"},
        {"Menu", 0, window_type::kMenu, "Menu", ""},
        {"Help", 0, window_type::kHelp, "Help", ""},
        // A quoted blank does not end the word; names compare exactly.
        {"'Prc Exec' X", 163, window_type::kNone, "'Prc Exec'", "X"},
        {"MANTMAIN CLIENTES", 163, window_type::kNone, "MANTMAIN", "CLIENTES"},
        {"Accep", 163, window_type::kNone, "Accep", ""},
        {"", 163, window_type::kNone, "", ""},
    };
    // "ExpEval,X=1" has no blank, so the comma ends the word. In "ExpEval X=1, Y=2" the blank
    // comes first, so the comma stays in the arguments. A tab counts as a blank.
    for (const auto& c : cases) {
        WindowStatement s;
        EXPECT_EQ(window_statement_parse(c.text, &s), c.code) << c.text;
        EXPECT_EQ(s.type, c.type) << c.text;
        EXPECT_EQ(std::string(s.word), c.word) << c.text;
        EXPECT_EQ(std::string(s.arguments), c.arguments) << c.text;
    }
}

TEST(WindowStatement, EveryTypeHasItsPlaceInTheList) {
    // The number is the type's place in the list: 1 for Menu and 19 for ExpEval. The field help
    // tests see this same 19 in the top 16 bits of a dispatched code.
    EXPECT_EQ(window_type_number("Menu"), 1);
    EXPECT_EQ(window_type_number("MantMain"), window_type::kMantMain);
    EXPECT_EQ(window_type_number("LnManMain"), window_type::kLnManMain);
    EXPECT_EQ(window_type_number("FontSet"), window_type::kFontSet);
    EXPECT_EQ(window_type_number("ExpEval"), 19);
    // The whole text is compared, so a list of names matches no type.
    EXPECT_EQ(window_type_number("Menu,Accept"), window_type::kNone);
}

}  // namespace
}  // namespace vtl::screens
