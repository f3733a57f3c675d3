// Files from expressions: READ$ and WRITE by name, a stream opened with
// FILESEL and read and written by handle, FN#FLEN; then the record-file
// functions without any record file open, and what they hand to a provider.
#include <gtest/gtest.h>

#include <string>

#include "core/arena.h"
#include "core/file_service.h"
#include "core/pending_error.h"
#include "expr/functions/func_records.h"
#include "expr/values/numbers.h"
#include "expr/expr_fixture.h"
#include "platform/temp_folder.h"

namespace vtl::test {
namespace {

using core::strval_of;

// Each test gets a fresh TempFolder holding a.txt.
class FuncFilesTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        // Fourteen bytes: "uno" and "dos" each with CRLF, then "tres".
        dir.make_file("a.txt", "uno\r\ndos\r\ntres");
    }
    void TearDown() override {
        // Closes every stream handle and removes the record provider, so no handle or provider
        // outlives a test.
        for (core::FileHandle h = core::kFirstFileHandle; h < core::kFileHandles; ++h) core::file_close(h);
        expr::func_set_records(nullptr);
        ExprTest::TearDown();
    }
    // The expression with every "@name" replaced by the file's quoted runtime name.
    std::string with(std::string text, const char* rel) const {
        // The runtime name is quoted so it reads as a text literal in the expression.
        const std::string quoted = "'" + dir.runtime(rel) + "'";
        // The search resumes after the inserted text, so an "@" inside the path is not replaced
        // again.
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + quoted.size()))
            text.replace(at, 1, quoted);
        return text;
    }

    TempFolder dir;
};

TEST_F(FuncFilesTest, ReadByName) {
    EXPECT_EQ(eval(with("READ$(@)", "a.txt")), "uno\r\ndos\r\ntres");
    // Offset 5 skips the five bytes "uno\r\n", so offsets count bytes from zero.
    EXPECT_EQ(eval(with("READ$(@;5)", "a.txt")), "dos\r\ntres");
    // The third argument limits the length, giving just "dos".
    EXPECT_EQ(eval(with("READ$(@;5;3)", "a.txt")), "dos");
    // An offset past the end gives the empty text, not an error.
    EXPECT_EQ(eval(with("READ$(@;99)", "a.txt")), "");
    EXPECT_EQ(eval(with("FN#FLEN(@)", "a.txt")), "14");
    // A missing file is the empty text (and size 0), and nothing is recorded.
    EXPECT_EQ(eval(with("READ$(@)", "none.txt")), "");
    // The size of a missing file is 0, which shows as the empty text.
    EXPECT_EQ(eval(with("FN#FLEN(@)", "none.txt")), "");
    EXPECT_EQ(core::err_pending().code, 0);
    EXPECT_EQ(eval("READ$()"), "error 147");
}

TEST_F(FuncFilesTest, ReadOfALongFileGivesItsFirst65535Bytes) {
    dir.make_file("big.txt", std::string(70000, 'x'));
    // Reading is capped at 65535 bytes. From offset 69000 of the 70000 bytes, 1000 remain.
    EXPECT_EQ(eval(with("READ$(@)", "big.txt")), std::string(65535, 'x'));
    EXPECT_EQ(eval(with("FN#SLEN(READ$(@;69000))", "big.txt")), "1000");
}

TEST_F(FuncFilesTest, WriteByName) {
    // Each expected file content below traces a mode: 0 and 1 write at that offset, -1 adds at the
    // end and -3 leaves only the new text.
    EXPECT_EQ(eval(with("WRITE(@;0;'abc')", "w.txt")), "");
    EXPECT_EQ(dir.read("w.txt"), "abc");
    EXPECT_EQ(eval(with("WRITE(@;-1;'def')", "w.txt")), "");
    EXPECT_EQ(eval(with("WRITE(@;1;'X')", "w.txt")), "");
    // "abc", then "def" added at the end, then "X" written at offset 1, gives "aXcdef".
    EXPECT_EQ(dir.read("w.txt"), "aXcdef");
    EXPECT_EQ(eval(with("WRITE(@;-3;'new')", "w.txt")), "");
    EXPECT_EQ(dir.read("w.txt"), "new");
    // An empty text, an unknown mode and a missing argument all fail, and the file is left as
    // "new".
    EXPECT_EQ(eval(with("WRITE(@;0;'')", "w.txt")), "error 131");
    EXPECT_EQ(eval(with("WRITE(@;-7;'x')", "w.txt")), "error 131");
    EXPECT_EQ(eval(with("WRITE(@;'x')", "w.txt")), "error 147");
    EXPECT_EQ(dir.read("w.txt"), "new");
}

TEST_F(FuncFilesTest, WriteSavesAParameterFile) {
    ASSERT_EQ(core::env_set(0, core::env::kDocPath, strval_of(dir.runtime())), 0);
    // Mode -2 treats the text as variable names and writes their assignments to the file.
    EXPECT_EQ(eval(with("NOMBRE$='Ana';WRITE(@;-2;'NOMBRE$')", "p.ppn")), "");
    EXPECT_NE(dir.read("p.ppn").find("NOMBRE$='Ana'"), std::string::npos);
}

TEST_F(FuncFilesTest, AStreamByHandle) {
    // A handle above 2 comes back, and the table section then uses it as H.
    EXPECT_EQ(eval(with("H=FILESEL(@;1);H>2", "a.txt")), "1");
    run_expressions("functions.cases", "stream by handle");
    // The section appends "!" through the handle.
    EXPECT_EQ(dir.read("a.txt"), "uno\r\ndos\r\ntres!");
}

TEST_F(FuncFilesTest, HandlesThatAreNotOpenTouchNothing) {
    EXPECT_EQ(eval("READ$(7)"), "error 131");
    EXPECT_EQ(eval("READ$(77;0;0)"), "error 131");
    EXPECT_EQ(eval("WRITE(-1;0;'x')"), "error 131");
    EXPECT_EQ(eval("FILESEL(39)"), "error 131");
}

TEST_F(FuncFilesTest, OpeningFailsWithTheHandleThatIsNone) {
    // The failure stays recorded with the name.
    EXPECT_EQ(eval(with("FILESEL(@;9)", "none.txt")), "65535");
    EXPECT_FALSE(dir.exists("none.txt"));
    EXPECT_EQ(core::err_pending().code, 164);
    EXPECT_NE(error_text().find("none.txt"), std::string::npos) << error_text();
    core::err_clear();
    // Opened silently, nothing is recorded.
    EXPECT_EQ(eval(with("FILESEL(@;9+128)", "none.txt")), "65535");
    EXPECT_EQ(core::err_pending().code, 0);
    // 65535 is no open handle, so reading it fails with 131.
    EXPECT_EQ(eval("READ$(65535)"), "error 131");
    // A number where the name belongs fails with 128.
    EXPECT_EQ(eval("FILESEL(5;1)"), "error 128");
}

TEST_F(FuncFilesTest, NoRecordFileIsOpenWithoutTheDataLayer) {
    run_expressions("functions.cases", "records without data");
}

// A provider that answers with what it was given.
std::string g_seen;
// Each fake writes its arguments into g_seen and returns a fixed value, so a test can check what
// the dispatcher passed.
core::ErrCode fake_find(core::StrVal key, int file, int index, int mode) {
    g_seen = std::string(key.view()) + "/" + std::to_string(file) + "/" + std::to_string(index) + "/" + std::to_string(mode);
    return 1;
}
core::ErrCode fake_relation(const expr::ExprArgs& args, core::StrVal update) {
    g_seen = std::to_string(args.count) + "/" + std::string(update.view());
    return 0;
}
core::ErrCode fake_locate(core::StrVal action, int file) {
    g_seen = std::string(action.view()) + "/" + std::to_string(file);
    return 2;
}
// Copies the key into the arena and returns the copy's result code. Only file 1 has a key.
core::ErrCode fake_key(int file, int, int, int) { return core::arena_copy_in(strval_of(file == 1 ? "K001" : "")); }
int fake_status(int file) { return file + 4; }
core::ErrCode fake_count(core::StrVal name, std::int64_t* count) {
    *count = 42;
    // Stores 42 before choosing the return code, so even a failing name gets the count written.
    if (name.view() == "CERRADO") return 169;
    return name.view() == "CLIENTES" ? 0 : 163;
}
// Only handle 3 counts as a record file's handle.
bool fake_record_handle(int handle) { return handle == 3; }

TEST_F(FuncFilesTest, RecordFunctionsAskTheProvider) {
    expr::RecordFunctions provider;
    provider.find = &fake_find;
    provider.relation = &fake_relation;
    provider.locate = &fake_locate;
    provider.key = &fake_key;
    provider.status = &fake_status;
    provider.record_count = &fake_count;
    provider.record_handle = &fake_record_handle;
    expr::func_set_records(&provider);
    EXPECT_EQ(eval("FILEFIND(123)"), "1");
    // The missing arguments default to file 0, index -1 and mode 0.
    EXPECT_EQ(g_seen, "123/0/-1/0");
    EXPECT_EQ(eval("FILEFIND('K';2;3;4)"), "1");
    EXPECT_EQ(g_seen, "K/2/3/4");
    // The provider receives four evaluated arguments and the fifth as raw text "X=1". X keeps 0,
    // shown as the empty text.
    EXPECT_EQ(eval("X=0;FILEREL(1;2;3;4;X=1);X"), "");    // the update text is not evaluated here
    EXPECT_EQ(g_seen, "4/X=1");
    EXPECT_EQ(eval("FILELOCATE()"), "error 147");
    // An empty first argument becomes the action "NXT"; the call returns the provider's 2.
    EXPECT_EQ(eval("FILELOCATE(;3)"), "2");
    EXPECT_EQ(g_seen, "NXT/3");
    EXPECT_EQ(eval("KEY$(1)"), "K001");
    // IER returns the provider's status, here 2 plus 4.
    EXPECT_EQ(eval("IER(2)"), "6");
    EXPECT_EQ(eval("FN#FLEN('CLIENTES')"), "42");
    // The provider's code 169 surfaces as the expression's error.
    EXPECT_EQ(eval("FN#FLEN('CERRADO')"), "error 169");
    // For a name the provider rejects with 163, FN#FLEN falls back to the file on disk and gives
    // its 14 bytes.
    EXPECT_EQ(eval(with("FN#FLEN(@)", "a.txt")), "14");   // not a record file: a path
    // A record file's handle is no stream for these functions.
    const core::FileOpen f = core::file_open(strval_of(dir.runtime("a.txt")), 1);
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(f.handle, 3);
    // All three stream functions refuse handle 3 with 131.
    for (const char* text : {"READ$(3)", "WRITE(3;0;'x')", "FILESEL(3)"}) EXPECT_EQ(eval(text), "error 131") << text;
    // The refused calls leave the file open and its first bytes unchanged.
    EXPECT_TRUE(core::file_is_open(f.handle));
    EXPECT_EQ(dir.read("a.txt").substr(0, 3), "uno");
    core::file_close(f.handle);
    expr::func_set_records(nullptr);
}

}  // namespace
}  // namespace vtl::test
