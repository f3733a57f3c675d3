// One dictionary line at a time: its kind, what it carries, and the lines
// that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dict_lines.h"

namespace vtl::data {
namespace {

struct FileCase {
    const char* line;
    DictLineKind kind;
    int class_code;
    const char* name;
    const char* folder;
};

TEST(DictLines, FileAndIncludeLines) {
    const FileCase cases[] = {
        {"01*        *01clientes", DictLineKind::File, 1, "clientes", ""},
        {"07*DATOS   *12Facturas   ", DictLineKind::File, 12, "Facturas", "DATOS"},
        // "*" anywhere makes a file line; the number is any of 01 to 30.
        {"30 x*C:\\shop\\data*00art*rest", DictLineKind::File, 0, "art", "C:\\shop\\data"},
        {"01*$*01COMUN", DictLineKind::Include, 1, "CO", "$"},
        {"02*..\\$x  *05ZZ", DictLineKind::Include, 5, "ZZ", "..\\$x"},
    };
    for (const FileCase& c : cases) {
        DictLine d;
        ASSERT_EQ(dict_parse_line(c.line, &d), 0) << c.line;
        EXPECT_EQ(d.kind, c.kind) << c.line;
        EXPECT_EQ(d.class_code, c.class_code) << c.line;
        EXPECT_EQ(d.name, c.name) << c.line;
        EXPECT_EQ(d.folder, c.folder) << c.line;
    }
}

TEST(DictLines, FieldLinesReadWidthTypeAndName) {
    struct Case {
        const char* line;
        int width;
        char type;
        const char* name;
    };
    const Case cases[] = {
        // Columns 3 to 9 and 13 are not read; the number is ignored.
        {"01 00001 010 ANOMBRE", 10, 'A', "NOMBRE"},
        {"17abcdefg006xNCODIGO   ", 6, 'N', "CODIGO"},
        {"01       008 DFECHA", 8, 'D', "FECHA"},
        {"01       003 3N_LINE", 3, '3', "N_LINE"},
        {"01       001 V", 1, 'V', ""},
        {"01       120 Cdescripci\xF3n larga", 120, 'C', "descripci\xF3n larga"},
    };
    for (const Case& c : cases) {
        DictLine d;
        ASSERT_EQ(dict_parse_line(c.line, &d), 0) << c.line;
        EXPECT_EQ(d.kind, DictLineKind::Field) << c.line;
        EXPECT_EQ(d.width, c.width) << c.line;
        EXPECT_EQ(d.type, c.type) << c.line;
        EXPECT_EQ(d.name, c.name) << c.line;
    }
}

TEST(DictLines, KeyLinesReadContiguousGroupsAfterTheFirstAngle) {
    struct Case {
        const char* line;
        int relative;
        std::vector<KeyPart> parts;
    };
    const Case cases[] = {
        {"31 clientes <0001006", 1, {{0, 6}}},
        {"32<00070300001006 two parts", 2, {{6, 30}, {0, 6}}},
        // The groups end at the first byte that is not a digit.
        {"60 <0010005x0001006", 30, {{9, 5}}},
        {"45 x <00010010002001000300100040010005001", 15, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
    };
    for (const Case& c : cases) {
        DictLine d;
        ASSERT_EQ(dict_parse_line(c.line, &d), 0) << c.line;
        EXPECT_EQ(d.kind, DictLineKind::Key) << c.line;
        EXPECT_EQ(d.relative_file, c.relative) << c.line;
        ASSERT_EQ(d.part_count, static_cast<int>(c.parts.size())) << c.line;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(d.parts[i].offset, c.parts[i].offset) << c.line;
            EXPECT_EQ(d.parts[i].length, c.parts[i].length) << c.line;
        }
    }
}

TEST(DictLines, OptionLinesKeepTheTextAfterTheFirstColon) {
    DictLine d;
    ASSERT_EQ(dict_parse_line("63 facturas:1R1K1=CLIENTE{}:X=1", &d), 0);
    EXPECT_EQ(d.kind, DictLineKind::Option);
    EXPECT_EQ(d.relative_file, 3);
    EXPECT_EQ(d.option, "1R1K1=CLIENTE{}:X=1");
    ASSERT_EQ(dict_parse_line("90 no colon", &d), 0);
    EXPECT_EQ(d.relative_file, 30);
    EXPECT_EQ(d.option, "");
}

TEST(DictLines, OtherNumbersAndShortLinesAreIgnored) {
    for (const char* line : {"", "0", "00*x*01a", "91 anything", "99<0001001", "ab 010 ANAME", " 1 010 ANAME"}) {
        DictLine d;
        EXPECT_EQ(dict_parse_line(line, &d), 0) << line;
        EXPECT_EQ(d.kind, DictLineKind::Ignored) << line;
    }
}

TEST(DictLines, LinesThatBreakTheRulesAre156) {
    const char* cases[] = {
        "01       10  ANAME",          // width of two digits
        "01       0x0 ANAME",          // width not digits
        "01       010",                // no type letter
        "01       010  NAME",          // blank type letter
        "01       010 -NAME",          // not a letter
        "01       010 0NAME",          // mask class 0 is no type
        "31 no angle 0001006",
        "31 <",                        // no group
        "31 <000100",                  // six digits
        "31 <00010060",                // a group and a stray digit
        "31 <0000006",                 // offset 0
        "31 <000100100020010003001000400100050010006001",  // six groups
        "01*folder*",                  // no class code nor name
        "01*folder*1",
        "01*folder*xxname",            // class code not digits
        "01*folder*01   ",             // no name
        "01*$*01C",                    // an include needs a two-character prefix
    };
    for (const char* line : cases) {
        DictLine d;
        EXPECT_EQ(dict_parse_line(line, &d), 156) << line;
        EXPECT_EQ(d.kind, DictLineKind::Ignored) << line;
    }
}

}  // namespace
}  // namespace vtl::data
