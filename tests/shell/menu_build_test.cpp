// Menu lines and the bar they build: depth by leading tabs, titles and
// command items, the level stack closing only deeper submenus, ids from
// 1500 in order and the 200-command limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/menu_build.h"

namespace vtl::shell {
namespace {

using platform::MenuNode;

// The bar as one text: popups as "[title: entries]", items as "label=id".
std::string shape(const std::vector<MenuNode>& entries) {
    std::string out;
    for (const MenuNode& e : entries) {
        if (!out.empty()) out += " ";
        if (e.popup) out += "[" + e.text + ":" + (e.entries.empty() ? "" : " " + shape(e.entries)) + "]";
        else out += e.text + "=" + std::to_string(e.id);
    }
    return out;
}

TEST(MenuLine, ParsesDepthTitleLabelAndCommand) {
    struct Case {
        const char* line;
        int depth;
        bool title;
        const char* label;
        const char* command;
    };
    const Case cases[] = {
        {"Ventas", 0, true, "Ventas", ""},
        {"\tFacturas,MantMain FACTURAS", 1, false, "Facturas", "MantMain FACTURAS"},
        {"\t\t&Altas,Accept FD$=x   ", 2, false, "&Altas", "Accept FD$=x"},
        // Only leading tabs count; a tab inside quotes or after the label does not.
        {"\tA\tB,ExpEval X='\t'", 1, false, "A\tB", "ExpEval X='\t'"},
        // A comma inside quotes belongs to the label; the title has none outside.
        {"\"Uno, dos\"", 0, true, "\"Uno, dos\"", ""},
        {"'Uno, dos',Help", 0, false, "'Uno, dos'", "Help"},
        // The command keeps its own commas.
        {"Copia,ExpEval,X=1", 0, false, "Copia", "ExpEval,X=1"},
        {"Fin \r", 0, true, "Fin", ""},
    };
    for (const Case& c : cases) {
        const auto line = menu_line_parse(c.line);
        ASSERT_TRUE(line.has_value()) << c.line;
        EXPECT_EQ(line->depth, c.depth) << c.line;
        EXPECT_EQ(line->title, c.title) << c.line;
        EXPECT_EQ(line->label, c.label) << c.line;
        EXPECT_EQ(line->command, c.command) << c.line;
    }
    for (const char* blank : {"", "   ", "\t\t", "\t  \r"}) EXPECT_FALSE(menu_line_parse(blank).has_value());
}

TEST(MenuBuild, BuildsTheBarLevelByLevel) {
    struct Case {
        std::vector<std::string> lines;
        const char* bar;
    };
    const Case cases[] = {
        // Two popups, the second empty.
        {{"Ventas", "\tFacturas,MantMain FACTURAS", "Listados"}, "[Ventas: Facturas=1500] [Listados:]"},
        // A nested submenu closes when a shallower line comes, the outer one stays.
        {{"A", "\tB", "\t\tb1,Help", "\ta1,Help", "C", "\tc1,Help"}, "[A: [B: b1=1500] a1=1501] [C: c1=1502]"},
        // A line shallower than the first never closes the bar.
        {{"\t\tX,Help", "Y,Help"}, "X=1500 Y=1501"},
        // Blank lines are skipped: no empty-titled popups.
        {{"A", "", "\ta,Help", "   ", "B"}, "[A: a=1500] [B:]"},
        // A jump of several levels opens one submenu.
        {{"A", "\t\t\ta,Help", "\tb,Help"}, "[A: a=1500 b=1501]"},
        // Command items at depth 0 stand in the bar itself.
        {{"Salir,Help 1", "A", "\ta,Help"}, "Salir=1500 [A: a=1501]"},
    };
    for (const Case& c : cases) {
        const MenuBuild built = menu_build(c.lines);
        EXPECT_EQ(built.code, 0);
        EXPECT_EQ(shape(built.bar), c.bar);
    }
}

TEST(MenuBuild, CommandsAreKeptByIdOrder) {
    const std::vector<std::string> lines = {"Ventas", "\tFacturas,MantMain FACTURAS", "\tCalcular,ExpEval,X=1",
                                            "Ayuda", "\tAcerca de,Help [X]"};
    const MenuBuild built = menu_build(lines);
    EXPECT_EQ(built.commands, (std::vector<std::string>{"MantMain FACTURAS", "ExpEval,X=1", "Help [X]"}));
}

TEST(MenuBuild, TwoHundredCommandsFitAndTheNextStopsWith145KeepingThem) {
    for (int count : {200, 201, 250}) {
        std::vector<std::string> lines = {"Todo"};
        for (int i = 0; i < count; ++i) lines.push_back("\tItem " + std::to_string(i) + ",ExpEval X=" + std::to_string(i));
        lines.push_back("Otro");
        const MenuBuild built = menu_build(lines);
        EXPECT_EQ(built.code, count > kMenuCommands ? core::err::kOutOfMemory : 0) << count;
        ASSERT_EQ(built.commands.size(), 200u) << count;
        ASSERT_FALSE(built.bar.empty());
        EXPECT_EQ(built.bar.front().entries.back().id, 1699);
        // The building stopped at the 201st: the later popup is not there.
        EXPECT_EQ(built.bar.size(), count > kMenuCommands ? 1u : 2u);
    }
}

}  // namespace
}  // namespace vtl::shell
