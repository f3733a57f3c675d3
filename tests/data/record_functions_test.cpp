// The record files from expressions, on the test shop: its customers' files
// byte for byte, then FILESEL, FILEFIND, IER and FN#FLEN in one session,
// after which data and index are still byte for byte as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/context.h"
#include "data/shop_fixture.h"

namespace vtl::data {
namespace {

std::string pad(std::string_view s, std::size_t width) {
    std::string out(s);
    out.resize(width, ' ');
    return out;
}

// The customers as written on disk: code, name, tax number, town, phone.
std::string customer(const char* code, const char* name, const char* nif, const char* town, const char* phone) {
    return pad(code, 6) + pad(name, 30) + pad(nif, 12) + pad(town, 20) + pad(phone, 9);
}

std::string expected_data() {
    std::string deleted = customer("000004", "Cliente dado de baja", "X0000000T", "Teruel", "978000000");
    deleted[0] = '\x1B';
    return customer("000001", "Ferreter\xED" "a L\xF3pez S.L.", "B12345678", "Zaragoza", "976123456") +
           customer("000002", "\xC1ngel Mart\xEDn P\xE9rez", "12345678Z", "Huesca", "974000111") +
           customer("000003", "bodegas del Sur", "A87654321", "Sevilla", "954222333") + deleted +
           customer("000005", "\xD1" "and\xFA Textil S.A.", "B11223344", "Teruel", "978555666");
}

class RecordFunctionsTest : public test::ShopTest {};

TEST_F(RecordFunctionsTest, TheCustomersFilesAreAsWritten) {
    EXPECT_EQ(dir.read("clientes.FD"), expected_data());
    // Record 3 is free; key 2 orders names by their bytes: "F" < "b" < "Á" < "Ñ".
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({3}, {{0, 1, 2, 4}, {0, 2, 1, 4}}));
}

TEST_F(RecordFunctionsTest, OneSessionOfFinds) {
    const char* steps[][2] = {
        {"IER(1)", "2"},                          // not open: nothing there
        {"FN#FLEN('clientes')", "error 169"},     // never opened for a count
        {"FILEFIND('0')", "error 168"},           // no current file
        {"FILESEL('clientes')", ""},
        {"IER()", ""},                            // its first record
        {"FN#FLEN('clientes')", "4"},             // the deleted one is not counted
        {"FN#FLEN(' CLIENTES ')", "4"},
        {"FILEFIND('000003')", ""},
        {"FILEFIND('000004')", "1"},              // deleted: the next one
        {"FILEFIND('00000')", ""},                // a prefix finds the first
        {"FILEFIND('ZZZZ')", "2"},                // past the end
        {"IER(1)", "2"},
        {"FILEFIND('')", "1"},                    // one blank
        {"FILEFIND('b';1;2)", ""},
        {"FILEFIND('c';1;2)", "1"},               // accented letters sort after "z"
        {"FILEFIND('\xD1';0;2)", ""},
        {"FILEFIND('\xD2';0;-1)", "2"},           // -1 keeps the current key (2)
        {"FILEFIND('x';1;3)", "error 168"},       // no key 3
        {"FILEFIND('000002';7;1)", ""},           // above the declared files: the current one
        {"FILESEL('facturas;1,clientes')", ""},
        {"IER(3)", "2"},                          // an empty file
        {"FN#FLEN('facturas')", ""},
        {"FILESEL('RESTORE')", ""},               // back to the customers alone
        {"FN#FLEN('facturas')", "error 169"},
        {"FN#FLEN('clientes')", "4"},
        {"FILESEL('RESTORE')", ""},               // the only set: everything closes
        {"IER(1)", "2"},
        {"FILESEL('RESTORE')", "error 141"},
        {"FILESEL('nada;1')", "error 166"},
        {"FILESEL('clientes;x')", "error 166"},
        {"FN#FLEN('NO-EXISTE.TXT')", ""},         // not a record file: a path
    };
    for (const auto& s : steps) EXPECT_EQ(eval(s[0]), s[1]) << s[0];
    EXPECT_EQ(dir.read("clientes.FD"), expected_data());
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({3}, {{0, 1, 2, 4}, {0, 2, 1, 4}}));
    // The read-only open of the invoices made them, empty.
    EXPECT_EQ(dir.read("facturas.FD"), "");
    EXPECT_EQ(dir.read("facturas.DIR"), "");
}

TEST_F(RecordFunctionsTest, RecordFilesHandlesAreNoStreams) {
    ASSERT_EQ(eval("FILESEL('clientes')"), "");
    const int data_handle = data_context().ctrl[0].data_handle;
    ASSERT_TRUE(core::file_is_open(static_cast<core::FileHandle>(data_handle)));
    const std::string h = std::to_string(data_handle);
    for (const std::string& text : {"READ$(" + h + ")", "WRITE(" + h + ";0;'x')", "FILESEL(" + h + ")"})
        EXPECT_EQ(eval(text), "error 131") << text;
    EXPECT_EQ(eval("FN#FLEN('clientes')"), "4");
    EXPECT_EQ(dat_close_all(), 0);
    EXPECT_EQ(dir.read("clientes.FD"), expected_data());
}

}  // namespace
}  // namespace vtl::data
