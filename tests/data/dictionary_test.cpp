// Loading the dictionary: the shared shop fixture, default keys, includes,
// the relation dictionary's base, and the dictionaries that fail with the
// file and line that need mending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/file_fixture.h"
#include "data/dictionary.h"
#include "expr/values/vars.h"

namespace vtl::data {
namespace {

using test::str;

// VENTALIO_SOURCE_DIR comes from the build, so the fixture is read from the source tree in place.
std::string fixture_folder() { return std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop"; }

// Lines joined with CR LF, as dictionaries written on Windows come.
std::string dict(std::initializer_list<std::string_view> lines) {
    // Every line, the last included, ends in CR LF.
    std::string text;
    for (std::string_view l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

// _AUXSTAT is reset on both sides so that bit 8, set in one test, does not keep names as written
// in the next.
class DictionaryTest : public test::FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        declarations_clear();
        expr::sysvar_set(expr::kSysVarAuxStat, 0);
    }
    void TearDown() override {
        declarations_clear();
        expr::sysvar_set(expr::kSysVarAuxStat, 0);
        core::err_clear();
        FileTest::TearDown();
    }
    // Clearing the error text and pending error first means error_text() after the call tells only
    // of this load. The empty third argument leaves blank-folder files with no folder.
    ErrCode load(std::string_view prefix = "VT") {
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
        core::err_clear();
        return dict_load(dir.runtime(), prefix, "");
    }
    static std::string name_of(int file) { return str(decl_file_name(file)); }
    // Field numbers count from 1 within the file and are shifted onto the shared name section by
    // first_field.
    static std::string field_name(int file, int field) {
        return str(core::env_get(env_sect::kFieldNames, decl_file(file)->first_field + field - 1));
    }
    // "offset+length,..." of key k, offsets from 1 as written.
    static std::string key_text(int file, int k) {
        // "none" stands for a key number past the file's count.
        const KeyDecl* key = decl_key(file, k);
        if (key == nullptr) return "none";
        std::string text;
        for (int p = 0; p < key->part_count; ++p) {
            if (p > 0) text += ',';
            text += std::to_string(key->parts[p].offset + 1) + "+" + std::to_string(key->parts[p].length);
        }
        return text;
    }
};

TEST_F(DictionaryTest, TheShopFixtureDeclaresItsFiles) {
    ASSERT_EQ(dict_load(platform::runtime_path_from_os(fixture_folder()), "VT", ""), 0) << error_text();
    ASSERT_EQ(decl_file_count(), 6);
    struct Case {
        const char* name;
        int fields, length, keys;
        const char* key1;
        const char* key2;
        const char* options;
    };
    const Case cases[] = {
        {"clientes", 5, 77, 2, "1+6", "7+30", ":1R1K1=K$"},  // its self-relation
        {"articulos", 5, 60, 2, "1+10", "11+30", ""},
        {"facturas", 5, 44, 1, "1+6", "none", ":1R1K1=CLIENTE{facturas}"},
        // No key line: the default key runs up to the end of N_LINE.
        {"lineas", 6, 49, 1, "1+9", "none", ":2R1K1=ARTICULO{lineas}"},
        // The delivery note: its header by number and by customer, its lines.
        {"albaranes", 3, 24, 2, "1+6", "7+6,1+6", ""},
        {"alblineas", 6, 49, 1, "1+9", "none", ":2R1K1=ARTICULO{alblineas}"},
    };
    // The cases are indexed by file number minus one, so their order must follow the fixture's
    // declaration order.
    for (int f = 1; f <= 6; ++f) {
        const Case& c = cases[f - 1];
        EXPECT_EQ(name_of(f), c.name);
        // Every fixture file line has a blank folder, and the load passes "" for it.
        EXPECT_EQ(str(decl_file_folder(f)), "");
        EXPECT_EQ(decl_file(f)->field_count, c.fields) << c.name;
        EXPECT_EQ(decl_file(f)->record_length, c.length) << c.name;
        EXPECT_EQ(decl_file(f)->key_count, c.keys) << c.name;
        EXPECT_EQ(key_text(f, 1), c.key1) << c.name;
        EXPECT_EQ(key_text(f, 2), c.key2) << c.name;
        EXPECT_EQ(str(dict_options(f)), c.options) << c.name;
    }
    EXPECT_EQ(field_name(4, 2), "N_LINE");
    // In facturas the second field is a date placed right after the 6-byte first field.
    EXPECT_EQ(decl_fields(3)[1].type, 'D');
    EXPECT_EQ(decl_fields(3)[1].offset, 6);
}

// The class code is the two digits after the second asterisk. The name loses its trailing blanks
// and is lowercased, the accented byte included.
TEST_F(DictionaryTest, FileLinesNamesFoldersAndClassCodes) {
    dir.make_file("VTDICC.DAT", dict({"01*        *07Art\xCD" "CULOS  ", "01 00001 010 ACODIGO",
                                      "02*C:\\datos\\tienda*12Clientes", "01 00001 006 ACODIGO"}));
    // The third argument becomes the folder only of file 1, whose folder column is blank; file 2
    // keeps the folder it wrote.
    ASSERT_EQ(dict_load(dir.runtime(), "VT", "D:\\comun"), 0) << error_text();
    EXPECT_EQ(name_of(1), "art\xED" "culos");
    EXPECT_EQ(str(decl_file_folder(1)), "D:\\comun");
    EXPECT_EQ(decl_file(1)->class_code, 7);
    EXPECT_EQ(name_of(2), "clientes");
    EXPECT_EQ(str(decl_file_folder(2)), "C:\\datos\\tienda");
    EXPECT_EQ(decl_file(2)->class_code, 12);

    // _AUXSTAT bit 8 keeps the names as written.
    expr::sysvar_set(expr::kSysVarAuxStat, kAuxNamesAsWritten);
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(name_of(1), "Art\xCD" "CULOS");
    EXPECT_EQ(name_of(2), "Clientes");
}

TEST_F(DictionaryTest, DefaultKeysComeAsKeyLinesArriveAndForEveryKeylessFileAtTheEnd) {
    dir.make_file("VTDICC.DAT",
                  dict({"01*  *01uno", "01       004 ADOC", "01       003 NN_LINE", "01       020 ATEXTO",
                        "02*  *01dos", "01       005 ACODIGO", "01       010 ANOMBRE",
                        "03*  *01tres", "01       008 ACLAVE",
                        // A key for file 3 gives files 1 and 2 their default keys first.
                        "33 tres <0001008",
                        "32 dos  <0006010",
                        "04*  *01cuatro", "01       002 AXX",
                        "05*  *01sin_campos",
                        // The last line is no file or field line: the end still gives default keys.
                        "64 cuatro:A=1"}));
    ASSERT_EQ(load(), 0) << error_text();
    struct Case {
        int file;
        const char* key1;
        const char* key2;
    };
    const Case cases[] = {
        {1, "1+7", "none"},      // up to the end of N_LINE
        {2, "1+5", "6+10"},      // field 1, then its own key as key 2
        {3, "1+8", "none"},
        {4, "1+2", "none"},      // given at the end
        {5, "1+0", "none"},      // no fields: an empty key (the file cannot be opened)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_text(c.file, 1), c.key1) << c.file;
        EXPECT_EQ(key_text(c.file, 2), c.key2) << c.file;
    }
}

TEST_F(DictionaryTest, TheRelationDictionaryCountsFromFileOneAgain) {
    dir.make_file("VTDICC.DAT", dict({"01*  *01a", "01       004 AX", "02*  *01b", "01       004 AY"}));
    dir.make_file("VTREL.DAT", dict({"62 b:1R1K1=Y{b}", "62 b:2R1K1=Y{b}", "61 a:X=1"}));
    ASSERT_EQ(load(), 0) << error_text();
    EXPECT_EQ(str(dict_options(1)), ":X=1");
    EXPECT_EQ(str(dict_options(2)), ":1R1K1=Y{b}:2R1K1=Y{b}");
}

// CODICC's "31 <0007030" becomes comun1's key 7+30 and "61" its option; COREL's option lands
// nowhere. In VT's own lines, "61" reaches comun2 (file 2) and "32"/"62" reach propio (file 3).
TEST_F(DictionaryTest, AnIncludeReadsOnlyTheOtherDictionaryAndMovesTheBase) {
    dir.make_file("CODICC.DAT", dict({"01*  *01comun1", "01       006 ACODIGO", "01       030 ANOMBRE",
                                      "31 <0007030", "02*  *01comun2", "01       004 AX", "61 :DESDE=CO"}));
    dir.make_file("COREL.DAT", dict({"61 :NUNCA=1"}));
    // The include takes number 01 of this dictionary: after it the base is
    // the last included file, so "02" lines name the file declared next.
    dir.make_file("VTDICC.DAT", dict({"01*$*01COMUN", "02*  *01propio", "01       010 AREF", "32 <0001005",
                                      "62 :P=1", "61 :ULTIMO=1"}));
    ASSERT_EQ(load(), 0) << error_text();
    // Two files come from the include and one from VT itself.
    ASSERT_EQ(decl_file_count(), 3);
    EXPECT_EQ(name_of(1), "comun1");
    EXPECT_EQ(key_text(1, 1), "7+30");
    EXPECT_EQ(str(dict_options(1)), ":DESDE=CO");
    EXPECT_EQ(str(dict_options(2)), ":ULTIMO=1");
    EXPECT_EQ(name_of(3), "propio");
    EXPECT_EQ(key_text(3, 1), "1+5");
    EXPECT_EQ(str(dict_options(3)), ":P=1");
}

// Inside the included dictionary, 31 and 61 name its own first file, which here is file 2, so
// primero keeps its key 1+2 and has no option.
TEST_F(DictionaryTest, AnIncludedDictionaryAfterOwnFilesNamesItsOwnFiles) {
    dir.make_file("CODICC.DAT", dict({"01*  *01comun", "01       006 ACODIGO", "31 <0001003", "61 :DE=CO"}));
    dir.make_file("VTDICC.DAT", dict({"01*  *01primero", "01       004 AX", "31 <0001002", "02*$*01CO"}));
    ASSERT_EQ(load(), 0) << error_text();
    EXPECT_EQ(key_text(1, 1), "1+2");
    EXPECT_EQ(key_text(2, 1), "1+3");
    EXPECT_EQ(str(dict_options(1)), "");
    EXPECT_EQ(str(dict_options(2)), ":DE=CO");
}

// The error text is checked only by its ending, which names the dictionary and the line, or the
// file alone when it is missing.
struct FailCase {
    const char* what;
    std::vector<std::string> files;   // name, text, name, text...
    ErrCode code;
    const char* text_end;             // how the error text ends
};

TEST_F(DictionaryTest, FailuresNameTheFileAndLineAndLeaveNothingDeclared) {
    std::string thirty_one;
    for (int i = 1; i <= 31; ++i) thirty_one += "01*  *01f" + std::to_string(i) + "\r\n01       001 AX\r\n";
    std::string wide = "01*  *01ancho\r\n";
    for (int i = 0; i < 66; ++i) wide += "01       999 AX\r\n";
    // Fourteen bytes of columns plus 499 of name make 513, one over the 512 that
    // ALineOf512BytesIsRead accepts.
    const std::string long_line = "01       010 A" + std::string(499, 'N');  // 513 bytes
    // The "include that leads back" case writes "vt" in lower case and is still refused, so the
    // prefix match there ignores case.
    const FailCase cases[] = {
        {"field before any file", {"VTDICC.DAT", dict({"01       004 AX", "01*  *01a"})}, 161,
         "VTDICC.DAT, l\xEDnea 1"},
        {"31st file", {"VTDICC.DAT", thirty_one}, 161, "VTDICC.DAT, l\xEDnea 61"},
        {"record over 65535 bytes", {"VTDICC.DAT", wide}, 156, "VTDICC.DAT, l\xEDnea 67"},
        {"width of two digits", {"VTDICC.DAT", dict({"01*  *01a", "01       04  AX"})}, 156,
         "VTDICC.DAT, l\xEDnea 2"},
        {"no type letter", {"VTDICC.DAT", dict({"01*  *01a", "01       004"})}, 156, "VTDICC.DAT, l\xEDnea 2"},
        {"key offset 0", {"VTDICC.DAT", dict({"01*  *01a", "01       004 AX", "31 <0000004"})}, 156,
         "VTDICC.DAT, l\xEDnea 3"},
        {"sixth key part",
         {"VTDICC.DAT", dict({"01*  *01a", "01       009 AX", "31 <000100100020010003001000400100050010006001"})},
         156, "VTDICC.DAT, l\xEDnea 3"},
        {"key beyond its record, found at the end",
         {"VTDICC.DAT", dict({"01*  *01a", "01       004 AX", "31 <0003002", "01       001 AY", "02*  *01b",
                              "01       004 AX", "32 <0004002"})},
         156, "VTDICC.DAT, l\xEDnea 7"},
        {"key of a file not declared", {"VTDICC.DAT", dict({"01*  *01a", "01       004 AX", "32 <0001001"})}, 163,
         "VTDICC.DAT, l\xEDnea 3"},
        {"option of a file not declared", {"VTDICC.DAT", dict({"01*  *01a", "01       004 AX"}),
                                           "VTREL.DAT", dict({"61 :A=1", "62 :B=1"})},
         163, "VTREL.DAT, l\xEDnea 2"},
        {"line over 512 bytes", {"VTDICC.DAT", dict({"01*  *01a", long_line})}, 146, "VTDICC.DAT, l\xEDnea 2"},
        {"no dictionary", {"VTREL.DAT", dict({"61 :A=1"})}, 164, "VTDICC.DAT"},
        {"include of its own prefix", {"VTDICC.DAT", dict({"01*  *01a", "01       004 AX", "02*$*01VT"})}, 156,
         "VTDICC.DAT, l\xEDnea 3"},
        {"include that leads back",
         {"VTDICC.DAT", dict({"01*$*01CO"}), "CODICC.DAT", dict({"01*  *01a", "01       001 AX", "02*$*01vt"})},
         156, "CODICC.DAT, l\xEDnea 3"},
        {"include of a missing dictionary", {"VTDICC.DAT", dict({"01*$*01XX"})}, 164, "XXDICC.DAT"},
        {"failure inside an include",
         {"VTDICC.DAT", dict({"01*$*01CO"}), "CODICC.DAT", dict({"01*  *01a", "01       0x4 AX"})}, 156,
         "CODICC.DAT, l\xEDnea 2"},
    };
    // Each case gets a fresh folder, so no dictionary from another case can be found.
    for (const FailCase& c : cases) {
        test::TempFolder folder;
        for (std::size_t i = 0; i + 1 < c.files.size(); i += 2) folder.make_file(c.files[i], c.files[i + 1]);
        core::env_delete(core::env::kEnvVar, core::env::kErrorText);
        core::err_clear();
        // The prefix is "VT" throughout, so the main dictionary looked for is VTDICC.DAT and
        // relations VTREL.DAT.
        EXPECT_EQ(dict_load(folder.runtime(), "VT", ""), c.code) << c.what;
        const std::string text = error_text();
        EXPECT_TRUE(text.ends_with(c.text_end)) << c.what << ": " << text;
        EXPECT_EQ(core::err_pending().code, c.code) << c.what;
        // Even cases that declared files before failing must leave the count at 0 and file 1
        // without a name.
        EXPECT_EQ(decl_file_count(), 0) << c.what;
        EXPECT_EQ(str(decl_file_name(1)), "") << c.what;
    }
}

// The prefix "01       010 A" is 14 bytes, so the line is exactly 512. The name is kept whole
// although the field's width is 10.
TEST_F(DictionaryTest, ALineOf512BytesIsRead) {
    const std::string name(512 - 14, 'N');
    dir.make_file("VTDICC.DAT", dict({"01*  *01a", "01       010 A" + name}));
    ASSERT_EQ(load(), 0) << error_text();
    EXPECT_EQ(field_name(1, 1), name);
}

// The first argument is a comma-separated folder list; the missing first folder is passed over,
// and the lower-case file name in the second folder is still found.
TEST_F(DictionaryTest, TheDictionaryIsFoundInTheFoldersOfTheList) {
    dir.make_dir("defs");
    dir.make_file("defs/vtdicc.dat", dict({"01*  *01a", "01       004 AX"}));
    const std::string folders = dir.runtime("nowhere") + "," + dir.runtime("defs");
    ASSERT_EQ(dict_load(folders, "VT", ""), 0) << error_text();
    EXPECT_EQ(name_of(1), "a");
}

}  // namespace
}  // namespace vtl::data
