// Fields by type: what an assignment stores, what a read gives back, the
// failures of bad numbers and values that do not fit, and the names that
// lead to a field (references, field and file lookups).
#include <gtest/gtest.h>

#include <string>

#include "core/env_table.h"
#include "data/field_access.h"
#include "data/shop_fixture.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {
namespace {

using core::strval_of;

// A file with one field of each type: A5 B5 C5 P5 D6 F6 N5 L5 2(7) V4 X3.
class FieldTypesTest : public test::DataTest {
protected:
    static constexpr int kTipos = 1;
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(declare_file(1, strval_of("tipos"), strval_of(dir.runtime())), 0);
        const struct {
            const char* name;
            int width;
            char type;
        } fields[] = {{"A", 5, 'A'}, {"B", 5, 'B'}, {"C", 5, 'C'}, {"P", 5, 'P'}, {"D", 6, 'D'}, {"F", 6, 'F'},
                      {"N", 5, 'N'}, {"L", 5, 'L'}, {"DOS", 7, '2'}, {"V", 4, 'V'}, {"X", 3, 'X'}};
        for (const auto& f : fields)
            ASSERT_EQ(declare_field(strval_of(f.name), static_cast<std::uint16_t>(f.width), f.type), 0);
        const std::array<KeyPart, 1> key = {KeyPart{0, 5}};
        ASSERT_EQ(declare_key(kTipos, key), 0);
        ASSERT_EQ(dat_open(kTipos, 0), 2);
    }
    static std::string get(int field, int part = 1) {
        const core::StrVal v = field_get(kTipos, field, part);
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return test::str(v);
    }
    static std::string value(int field) {
        core::ScratchScope scope;
        const core::StrVal v = field_value(kTipos, field);
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return test::str(v);
    }
};

TEST_F(FieldTypesTest, StorageByType) {
    struct Case {
        int field;
        const char* value;
        const char* stored;  // or "error N"
    };
    const Case cases[] = {
        {1, "ab", "ab   "},
        {1, "abcdefgh", "abcde"},     // a longer text keeps its first width bytes
        {2, "12", "12   "},
        {3, "1", "1    "},
        {4, "clave", "clave"},
        {5, "20050301", "050301"},    // YYYYMMDD into six keeps YYMMDD
        {5, "0301", "0301  "},
        {6, "20050301", "050301"},
        {7, "12.5", " 12.5"},         // right-aligned, as written
        {7, "7", "    7"},
        {7, "12.345", "12.35"},       // longer: rounded to the decimals that fit
        {7, "123456", "error 168"},   // the integer part does not fit
        {7, "EVA LOPEZ", "error 168"},
        {8, "1", "    1"},
        {9, "3.5", "   3.50"},        // two decimals through the mask
        {9, "12345", "12345.0"},      // the point moves rather than drop a digit
        {9, "1234567", "1234567"},
        {9, "12345678", "error 168"},
        {10, "abc", "    "},          // V is never stored
        {11, "abc", "   "},           // an unknown letter stores blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(dat_set_buffer(kTipos, 1, strval_of("")), 0);
        const core::ErrCode e = field_set(kTipos, c.field, strval_of(c.value));
        if (std::string(c.stored).starts_with("error")) {
            EXPECT_EQ("error " + std::to_string(e), c.stored);
            EXPECT_EQ(get(c.field), std::string(c.field == 7 ? 5 : c.field == 9 ? 7 : 0, ' '));
        } else {
            EXPECT_EQ(e, 0);
            EXPECT_EQ(get(c.field), c.stored);
        }
    }
}

TEST_F(FieldTypesTest, ReadConversions) {
    struct Case {
        int field;
        const char* stored;
        const char* read;
    };
    const Case cases[] = {
        {7, "   D5", "15"},   // the "D" form: 5 xor 10
        {7, "D0", "10"},
        {7, "  -12", "  -12"},
        {6, "A5 3 1", "A5 3 1"},   // without _COMPAT bit 4 as stored
        {2, "12 34", "12 34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const FieldDecl& d = decl_fields(kTipos)[static_cast<std::size_t>(c.field) - 1];
        std::string record(decl_file(kTipos)->record_length, ' ');
        record.replace(d.offset, std::string(c.stored).size(), c.stored);
        ASSERT_EQ(dat_set_buffer(kTipos, 1, strval_of(record)), 0);
        EXPECT_EQ(value(c.field), c.read);
    }
}

TEST_F(FieldTypesTest, CompactDates) {
    expr::sysvar_set(expr::SysVar::Compat, kCompatCompactDates);
    struct Case {
        const char* value;
        const char* stored;
        const char* read;
    };
    const Case cases[] = {
        {"20050301", "A5 3 1", "20050301"},
        {"19991231", "991231", "19991231"},
        {"20991111", "J91111", "20991111"},
        {"050301", "A5 3 1", "20050301"},   // _BYEAR 2000, _BKYEAR 80: 05 is 2005
        {"850301", "85 3 1", "19850301"},   // 85 is 1985
        {"", "      ", "        "},
        {"21000101", "error 168", ""},
        {"18991231", "error 168", ""},
        {"2005-3-1", "error 168", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(dat_set_buffer(kTipos, 1, strval_of("")), 0);
        const core::ErrCode e = field_set(kTipos, 6, strval_of(c.value));
        if (std::string(c.stored).starts_with("error")) {
            EXPECT_EQ("error " + std::to_string(e), c.stored);
            continue;
        }
        EXPECT_EQ(e, 0);
        EXPECT_EQ(get(6), c.stored);
        EXPECT_EQ(value(6), c.read);
    }
    // A date field of another width keeps the plain rule.
    ASSERT_EQ(field_set(kTipos, 5, strval_of("20050301")), 0);
    EXPECT_EQ(get(5), "050301");
}

TEST_F(FieldTypesTest, BadNumbersAre151) {
    EXPECT_EQ(get(12), "error 151");
    EXPECT_EQ(error_text(), "(File:1, Field:12)");
    EXPECT_EQ(get(0), "error 151");
    EXPECT_EQ(get(1, 4), "error 151");
    EXPECT_EQ(field_set(kTipos, 12, strval_of("x")), 151);
    EXPECT_EQ(field_set(kTipos, -1, strval_of("x")), 151);
    EXPECT_EQ(value(99), "error 151");
    // The saved record is part 2.
    ASSERT_EQ(dat_set_buffer(kTipos, 2, strval_of("saved")), 0);
    EXPECT_EQ(get(1, 2), "saved");
}

class FieldNamesTest : public test::ShopTest {};

TEST_F(FieldNamesTest, References) {
    ASSERT_EQ(eval("FILESEL('clientes')"), "");
    struct Case {
        const char* text;
        int result;   // 0 or the failure
        int file;
        int field;
    };
    const Case cases[] = {
        {"NOMBRE{clientes}", 0, 1, 2},
        {"NOMBRE{CLIENTES}", 0, 1, 2},
        {"2{clientes}", 0, 1, 2},
        {"PRECIO{2}", 0, 2, 3},
        {"NIF{}", 0, 1, 3},          // the current file
        {"{lineas}", 0, 4, 0},       // the file itself
        {"{}", 0, 1, 0},
        {"A{B}{clientes}", 147, 0, 0},
        {"NOMBRE{clientes", 147, 0, 0},
        {"NOMBRE{clientes}x", 147, 0, 0},
        {"NOMBRE", 147, 0, 0},
        {"NADA{clientes}", 147, 0, 0},
        {"6{clientes}", 147, 0, 0},
        {"NOMBRE{nadie}", 161, 0, 0},
        {"NOMBRE{9}", 161, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FieldRef ref;
        EXPECT_EQ(field_ref(strval_of(c.text), ref), c.result);
        if (c.result != 0) continue;
        EXPECT_EQ(ref.file, c.file);
        EXPECT_EQ(ref.field, c.field);
    }
    FieldRef ref;
    ASSERT_EQ(field_ref(strval_of("NADA{clientes}"), ref), 147);
    EXPECT_EQ(error_text(), "Field:NADA{clientes}");
}

TEST_F(FieldNamesTest, FieldsAndFilesByName) {
    EXPECT_EQ(field_find(1, strval_of("TELEFONO")), 5);
    EXPECT_EQ(field_find(1, strval_of("telefono")), kFieldNotFound);
    EXPECT_EQ(field_find(9, strval_of("CODIGO")), kFieldNotFound);
    EXPECT_EQ(dat_file_find(strval_of("facturas")), 3);
    EXPECT_EQ(dat_file_find(strval_of("4")), 4);
    EXPECT_EQ(dat_file_find(strval_of("nadie")), 0);
    EXPECT_EQ(dat_file_find(strval_of("")), 0);   // no current file yet
    ASSERT_EQ(eval("FILESEL('articulos;1,facturas')"), "");
    EXPECT_EQ(dat_file_find(strval_of(" ")), 3);
    core::ScratchScope scope;
    EXPECT_EQ(test::str(dat_file_names()), "clientes,articulos,facturas,lineas,albaranes,alblineas");
}

}  // namespace
}  // namespace vtl::data
