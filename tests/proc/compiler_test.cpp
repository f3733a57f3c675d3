// The compiler: what each line becomes, where every jump and block end
// points, the limits of one file and what a failed compile leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "proc/context.h"
#include "proc/keywords.h"
#include "proc_fixture.h"

namespace vtl::test {
namespace {

class CompilerTest : public ProcTest {
protected:
    // Loads the source as P.PDC; the record, or null with the code in *code.
    proc::Procedure* load(std::string_view source, core::ErrCode* code = nullptr) {
        file("P.PDC", source);
        const core::ErrCode r = proc::procedure_load(core::strval_of("P.PDC"));
        if (code != nullptr) *code = r;
        return r > core::err::kLastAnswer ? nullptr : proc::procedure_at(r);
    }

    // "opcode:target" of every statement, then "|" and each text.
    static std::string table(const proc::Procedure& p) {
        std::string s;
        for (const proc::Statement& st : p.statements)
            s += (s.empty() ? "" : " ") + std::to_string(st.opcode) + ":" + std::to_string(st.target);
        for (const std::string& t : p.texts) s += "|" + t;
        return s;
    }
};

struct TableCase {
    const char* source;
    const char* expected;
};

TEST_F(CompilerTest, LinesBecomeStatementsWithResolvedTargets) {
    const TableCase cases[] = {
        // IF gets the statement after ELSE, ELSE the one after ENDIF.
        {"IF X\nA=1\nELSE\nA=2\nENDIF\n", "10:3 0:0 9:5 0:0 5:2|X|A=1||A=2|"},
        // LOOP points back at its opener; the opener past the LOOP.
        {"DO_WHILE X\n X=X-1\nLOOP\n", "12:3 0:0 6:0|X|X=X-1|"},
        // Keywords also in capitals; labels exact; a label at the end is the count.
        {":top\ngoto top\nGOTO fin\n:fin\n", "1:0 1:2|top|fin"},
        // Only the first word decides: these are expressions, PRINT = 5 a command.
        {"IF(X>1)\nPRINT=5\nPRINT = 5\n", "0:0 0:0 34:0|IF(X>1)|PRINT=5|= 5"},
        // Remarks, blank lines, labels and entries are no statements.
        {"; a\n# b\n/ c\n\n  \t\n:l X=1\nDEF_FN E\nEND\n", "18:0|"},
        // A tab separates words; blanks and tabs are trimmed.
        {"\tIF\tX>1 \nENDIF\n", "10:2 5:0|X>1|"},
        // Quotes keep blanks inside the first word.
        {"'a b'=X$\n", "0:0|'a b'=X$"},
        // Closers are not matched to their opener's kind.
        {"IF X\nLOOP\n", "10:2 6:0|X|"},
    };
    for (const TableCase& c : cases) {
        const proc::Procedure* p = load(c.source);
        ASSERT_NE(p, nullptr) << c.source;
        EXPECT_EQ(table(*p), c.expected) << c.source;
        proc::procedure_unload(0);
    }
}

TEST_F(CompilerTest, EntryPointsInOrderAndAtTheEnd) {
    const proc::Procedure* p = load("DEF_FN  FIRST ONE\nX=1\nDEF_FN A,B\nY=2\nDEF_FN LAST\n");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->entry_names.size(), 3u);
    EXPECT_EQ(p->entry_names[0], "FIRST ONE");
    EXPECT_EQ(p->entry_names[1], "A,B");   // one name, comma included
    EXPECT_EQ(p->entry_positions[0], 0);
    EXPECT_EQ(p->entry_positions[1], 1);
    EXPECT_EQ(p->entry_positions[2], 2);   // the statement count
}

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + std::to_string(i) + "\n";
    return s;
}

TEST_F(CompilerTest, LimitsOfLabelsEntriesAndBlocks) {
    struct Limit {
        std::string source;
        core::ErrCode expected;
    };
    std::string do16, loops16;
    for (int i = 0; i < 16; ++i) {
        do16 += "DO\n";
        loops16 += "LOOP\n";
    }
    const Limit limits[] = {
        {repeat(":L", 128), 0},
        {repeat(":L", 129), core::err::kOutOfMemory},
        {repeat("DEF_FN E", 128), 0},
        {repeat("DEF_FN E", 129), core::err::kOutOfMemory},
        {do16 + loops16, 0},
        {"DO\n" + do16 + loops16 + "LOOP\n", core::err::kOutOfMemory},
    };
    for (const Limit& l : limits) {
        core::ErrCode code = 0;
        load(l.source, &code);
        EXPECT_EQ(code, l.expected) << l.source.substr(0, 20);
        proc::proc_stop();
        clear_errors();
    }
}

TEST_F(CompilerTest, AFailedCompileKeepsNothingAndLeavesNoLinesQueued) {
    core::ErrCode code = 0;
    EXPECT_EQ(load(repeat(":L", 129) + "X=1\nY=2\n", &code), nullptr);
    EXPECT_EQ(code, core::err::kOutOfMemory);
    EXPECT_EQ(core::err_pending().origin, core::Origin::ExecCompiler);
    EXPECT_EQ(core::env_count(core::env::kFileLines), 0);
    EXPECT_TRUE(proc::procedures().empty());
    // The next load compiles its own lines only.
    const proc::Procedure* p = load("Z=3\n");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(table(*p), "0:0|Z=3");
}

// A file past the 16-bit sizes, by its number of lines or by the length of
// one line, is refused as too large, naming itself, and leaves nothing queued.
TEST_F(CompilerTest, FilesPastTheSixteenBitSizesAreTooLarge) {
    std::string many;
    for (int i = 0; i < 70000; ++i) many += "X=" + std::to_string(i) + "\n";
    const std::string kCases[] = {many, "X='" + std::string(70000, 'A') + "'\n"};
    for (const std::string& source : kCases) {
        clear_errors();
        core::ErrCode code = 0;
        EXPECT_EQ(load(source, &code), nullptr);
        EXPECT_EQ(code, core::err::kStringTooLong);
        EXPECT_EQ(error_text(), "P.PDC");
        EXPECT_EQ(core::env_count(core::env::kFileLines), 0);
    }
}

TEST_F(CompilerTest, LinesQueuedBeforeTheLoadStayQueued) {
    ASSERT_EQ(core::env_push(core::env::kFileLines, core::strval_of("someone else's")), 0);
    const proc::Procedure* p = load("A=1\nB=2\n");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(table(*p), "0:0 0:0|A=1|B=2");
    ASSERT_EQ(core::env_count(core::env::kFileLines), 1);
    EXPECT_EQ(str(core::env_top(core::env::kFileLines)), "someone else's");
}

TEST_F(CompilerTest, CompileErrorsJoinTheLastErrorTextAsTheyStand) {
    ASSERT_EQ(core::env_set(core::env::kEnvVar, core::env::kErrorText, core::strval_of("before")), 0);
    core::ErrCode code = 0;
    load("X=1\nGOSUB away\n", &code);
    EXPECT_EQ(code, core::err::kSyntaxError);
    EXPECT_EQ(error_text(), "before\r\nLabel 'away' in line 2 (+ remmarks) not found");
}

TEST_F(CompilerTest, MissingFilesNameThemselves) {
    file("EMPTY.PDC", "");
    EXPECT_EQ(proc::procedure_load(core::strval_of("NONE.PDC")), core::err::kFileNotFound);
    EXPECT_EQ(proc::procedure_load(core::strval_of("EMPTY.PDC")), core::err::kFileNotFound);
    EXPECT_EQ(error_text(), "NONE.PDC\r\nEMPTY.PDC");
}

TEST_F(CompilerTest, UnloadRemovesOneRecordAndLaterOnesMoveDown) {
    file("A.PDC", "A=1\n");
    file("B.PDC", "B=1\n");
    ASSERT_EQ(proc::procedure_load(core::strval_of("A.PDC")), 0);
    ASSERT_EQ(proc::procedure_load(core::strval_of("B.PDC")), 1);
    const proc::Procedure* b = proc::procedure_at(1);
    EXPECT_EQ(proc::procedure_unload(0), 0);
    EXPECT_EQ(proc::procedure_at(0), b);   // the same record, one place down
    EXPECT_EQ(proc::procedure_unload(5), core::err::kInternal);
    EXPECT_EQ(proc::procedure_unload(164), 164);   // an error code passes through
}

TEST_F(CompilerTest, AtMost122ProceduresStayLoaded) {
    file("A.PDC", "A=1\n");
    for (int i = 0; i < proc::kMaxProcedures; ++i)
        ASSERT_EQ(proc::procedure_load(core::strval_of("A.PDC")), i);
    EXPECT_EQ(proc::procedure_load(core::strval_of("A.PDC")), core::err::kInternal);
    EXPECT_EQ(proc::procedures().size(), static_cast<std::size_t>(proc::kMaxProcedures));
}

TEST(Keywords, OpcodesAsWrittenOrInCapitals) {
    const struct {
        const char* word;
        proc::Opcode opcode;
    } cases[] = {{"GOTO", 1}, {"goto", 1}, {"Loop_While", 7}, {"DEF_FN", 16}, {"END", 18},
                 {"ACCEPT", 19}, {"print", 34}, {"SYSTEM", 53}, {"IF(X>1)", 0}, {"", 0},
                 {"ENDIFX", 0}, {"RC_WRITEXXXXXXXXXXXXXXX", 0}};
    for (const auto& c : cases) EXPECT_EQ(proc::keyword_opcode(c.word), c.opcode) << c.word;
    EXPECT_EQ(proc::keyword_name(34), "PRINT");
    EXPECT_EQ(proc::keyword_name(0), "");
    EXPECT_EQ(proc::keyword_name(54), "");
}

}  // namespace
}  // namespace vtl::test
