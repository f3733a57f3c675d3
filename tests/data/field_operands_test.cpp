// Field references in expressions on the test shop: reading by name, by
// number and in the current file, assigning by type, a numeric field
// against a text, files that are declared but not open, and FN$FLDS.
#include <gtest/gtest.h>

#include <string>

#include "data/shop_fixture.h"

namespace vtl::data {
namespace {

class FieldOperandsTest : public test::ShopTest {};

std::string padded(std::string_view s, std::size_t width) {
    std::string out(s);
    out.resize(width, ' ');
    return out;
}

TEST_F(FieldOperandsTest, ReadAndAssign) {
    const std::string angel = "\xC1ngel Mart\xEDn P\xE9rez";
    const std::string steps[][2] = {
        {"FILESEL('articulos;1,clientes')", ""},
        {"FILEFIND('000002')", ""},
        {"NOMBRE{clientes}", padded(angel, 30)},
        {"2{clientes}", padded(angel, 30)},
        {"2{1}", padded(angel, 30)},
        {"NOMBRE{}", padded(angel, 30)},            // the current file
        {"{clientes}", "1"},                        // the file's number
        {"{articulos}+1", "3"},
        {"CODIGO{clientes}='C050'", "C050"},
        {"CODIGO{clientes}", "C050  "},
        {"NOMBRE{clientes}='" + std::string(35, 'x') + "'", std::string(35, 'x')},
        {"NOMBRE{clientes}", std::string(30, 'x')}, // the first width bytes
        {"PRECIO{articulos}=12.50", "12.5"},
        {"PRECIO{articulos}", "12.5"},              // a number
        {"PRECIO{articulos}*2", "25"},
        {"PRECIO{articulos}>'9'", "1"},             // the text is read as a number
        {"PRECIO{articulos}='12.5'", "12.5"},
        {"'9'<PRECIO{articulos}", "error 128"},
        {"FN$FLDS(PRECIO{articulos};1)", "      12.5"},
        {"IVA{articulos}=123", "error 168"},        // three digits in a field of two
        {"IVA{articulos}", "21"},                   // left as it was: the first article's
        {"CLIENTE{facturas}", "error 161"},         // declared, not open
        {"CLIENTE{facturas}='x'", "error 161"},
        {"NADA{clientes}", "error 147"},
        {"NOMBRE{nadie}", "error 161"},
        {"{clientes}=2", "error 147"},              // a file's number is no field
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
    // The record on disk is unchanged: only the working record was assigned.
    EXPECT_EQ(eval("FILEFIND('000002')"), "");
    EXPECT_EQ(eval("NOMBRE{clientes}"), padded(angel, 30));
}

TEST_F(FieldOperandsTest, FieldAttributes) {
    ASSERT_EQ(eval("FILESEL('clientes')"), "");
    ASSERT_EQ(eval("FILEFIND('000003')"), "");
    const char* steps[][2] = {
        {"FN$FLDS(NOMBRE{clientes})", "bodegas del Sur               "},
        {"FN$FLDS(NOMBRE{clientes};2)", "NOMBRE"},
        {"FN$FLDS(NOMBRE{clientes};3)", "A"},
        {"FN$FLDS(NOMBRE{clientes};4)", "30"},
        {"FN$FLDS(NOMBRE{clientes};5)", "7"},
        {"FN$FLDS(NOMBRE{clientes};6)", "2"},
        {"FN$FLDS(NOMBRE{clientes};7)", ""},
        {"FN$FLDS(4{};2)", "POBLACION"},
        {"FN$FLDS(FECHA{facturas};2)", "error 161"},
        {"FN$FLDS(NADA{clientes};2)", "error 147"},
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
}

TEST_F(FieldOperandsTest, AClosedFilesBufferIsNeverRead) {
    ASSERT_EQ(eval("FILESEL('clientes')"), "");
    ASSERT_EQ(eval("FILEFIND('000001')"), "");
    ASSERT_EQ(eval("FILESEL('RESTORE')"), "");
    EXPECT_EQ(eval("CODIGO{clientes}"), "error 161");
}

}  // namespace
}  // namespace vtl::data
