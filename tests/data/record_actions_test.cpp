// Action names and their flag words, and FILELOCATE and KEY$ walking the
// test shop's customers: moves, rereads that drop edits, clears, the
// position a find leaves behind, and the delete that does not move.
#include <gtest/gtest.h>

#include <string>

#include "data/record_actions.h"
#include "data/shop_fixture.h"

namespace vtl::data {
namespace {

class RecordActionsTest : public test::ShopTest {};

TEST_F(RecordActionsTest, FlagWordsByName) {
    const struct {
        const char* name;
        std::uint16_t flags;
    } cases[] = {
        {"NEW", 0x0F01}, {"top", 0x0F24}, {"Prv", 0x0F16}, {"PREVIOUS", 0x0F16}, {"RLD", 0x0000},
        {"NXT", 0x0F12}, {"next", 0x0F12}, {"BOT", 0x0F20}, {"bottom", 0x0F20}, {"FND", 0x0040},
        {"SVE", 0x0F00}, {"INS", 0x0D00}, {"DEL", 0x0642}, {"LST", 0x0042}, {"NLS", 0x00FF},
        {"BLS", 0x0046}, {"TSL", 0x00FF}, {"XYZ", 0x00FF}, {"", 0x00FF}, {"NXT,PRV", 0x00FF},
        {"NE", 0x00FF},
    };
    for (const auto& c : cases) EXPECT_EQ(dat_action(core::strval_of(c.name)), c.flags) << c.name;
}

TEST_F(RecordActionsTest, WalkingTheCustomers) {
    const std::string blank6(6, ' ');
    const std::string sur = "bodegas del Sur" + std::string(15, ' ');
    const std::string steps[][2] = {
        {"KEY$()", ""},                      // no current file yet
        {"FILESEL('clientes')", ""},
        {"KEY$()", "000001"},
        {"FILELOCATE(;1)", ""},              // NXT by default
        {"KEY$()", "000002"},
        {"FILELOCATE('next')", ""},
        {"KEY$()", "000003"},
        {"NOMBRE{clientes}='cambiado'", "cambiado"},
        {"FILELOCATE('RLD')", ""},           // reread: the edit is gone
        {"NOMBRE{clientes}", sur},
        {"NOMBRE{clientes}='cambiado'", "cambiado"},
        {"FILELOCATE('SVE')", ""},
        {"NOMBRE{clientes}", sur},
        {"FILELOCATE('BOTTOM')", ""},
        {"KEY$()", "000005"},
        {"FILELOCATE('NXT')", "2"},          // past the end: a blank buffer
        {"KEY$()", blank6},
        {"FILELOCATE('PRV')", ""},           // from the last entry
        {"KEY$()", "000003"},
        {"FILELOCATE('TOP';1)", ""},
        {"FILELOCATE('PRV')", "1"},          // before the start: the first again
        {"KEY$()", "000001"},
        {"FILEFIND('ZZ')", "2"},             // the position is past the last entry
        {"FILELOCATE('NXT')", "2"},
        {"KEY$()", blank6},
        {"FILEFIND('ZZ')", "2"},
        {"FILELOCATE('PRV')", ""},           // reads the last entry
        {"KEY$()", "000005"},
        {"FILELOCATE('NEW')", "3"},
        {"KEY$()", blank6},
        {"FILELOCATE('IMP')", "3"},
        {"FILELOCATE('nada')", "3"},
        {"IER()", "3"},
        {"FILEFIND('b';1;2)", ""},           // key 2: the names
        {"KEY$(1;-1;1;7)", "bodegas"},
        {"KEY$(1;1)", "000003"},
        {"KEY$(1;2;2;3)", "bod"},            // the saved record
        {"KEY$(1;3)", "error 168"},
        {"FILELOCATE('NXT';9)", ""},         // above the declared files: the current one
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
}

TEST_F(RecordActionsTest, DeleteDoesNotMove) {
    const char* steps[][2] = {
        {"FILESEL('clientes')", ""},
        {"FILEFIND('000002')", ""},
        {"FILELOCATE('DEL')", ""},
        {"IER()", ""},
        {"KEY$(1;1;2)", "000002"},           // the saved record still holds it
        {"FN#FLEN('clientes')", "3"},
        {"FILELOCATE('DEL')", "2"},          // the buffer holds no record now
        {"FILEFIND('000002';1;1;2)", "1"},   // gone: near reads the next one
        {"KEY$()", "000003"},
        {"FILESEL('clientes;1')", ""},       // read only
        {"FILEFIND('000003')", ""},
        {"FILELOCATE('DEL')", "error 175"},
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
}

}  // namespace
}  // namespace vtl::data
