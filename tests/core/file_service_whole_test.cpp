/*
 * Tests the whole-file operations against a scratch folder. These are saving by replacement or at
 * a position, loading bytes or text, sizing, finding, renaming and removing files, and loading
 * lines by layout into an environment list. Each test first builds files through the fixture's
 * dir, then calls the service and checks the bytes on disk, the returned code, the pending error
 * and its text. Names pass through name(), and upper-case names reach lower-case files. Fault
 * arming makes a chosen system call fail, and os_fault_clear ends it.
 */
#include "core/file_service_whole.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/file_fixture.h"

namespace vtl::core {
namespace {

using core::err::kFileExists;
using core::err::kFileIo;
using core::err::kFileNotFound;
using core::err::kOutOfMemory;
using core::err::kStringTooLong;

class FileWholeTest : public test::FileTest {
protected:
    // Joins every entry of the kFileLines list with "|". An empty list gives "", and an empty
    // entry leaves two bars or a trailing bar, as in "uno|tres|".
    std::string queue() {
        std::string out;
        const int n = core::env_count(core::env::kFileLines);
        for (int i = 0; i < n; ++i) out += (i ? "|" : "") + test::str(core::env_get(core::env::kFileLines, i));
        return out;
    }
};

TEST_F(FileWholeTest, ReplacingLeavesOnlyTheNewBytes) {
    dir.make_file("f.dat", "a much longer old content");
    // A mode other than the default lets the stat check below show that replacing keeps the old
    // file's permissions.
    ASSERT_EQ(::chmod(dir.os("f.dat").c_str(), 0640), 0);
    EXPECT_EQ(file_save(name("F.DAT"), kPosReplace, "new"), 0);
    EXPECT_EQ(dir.read("f.dat"), "new");
    EXPECT_EQ(dir.listing(), "f.dat");  // no temporary file left behind
    struct stat st;
    ASSERT_EQ(::stat(dir.os("f.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    EXPECT_EQ(file_save(name("f.dat"), kPosReplace, ""), 0);  // emptying a file is a save like any other
    EXPECT_EQ(dir.read("f.dat"), "");
    // Replacing a file that does not exist creates it.
    EXPECT_EQ(file_save(name("nuevo.dat"), kPosReplace, "x"), 0);
    EXPECT_EQ(dir.read("nuevo.dat"), "x");
}

TEST_F(FileWholeTest, AFailedReplaceKeepsTheOldFile) {
    // Whichever of the four steps fails, the old content must stay and no stray file may remain.
    // err_clear makes the pending check below see only this save's error.
    for (platform::OsOp op : {platform::OsOp::Open, platform::OsOp::Write, platform::OsOp::Sync, platform::OsOp::Rename}) {
        core::err_clear();
        dir.make_file("f.dat", "old");
        platform::os_fault_arm(op, 1);
        EXPECT_EQ(file_save(name("f.dat"), kPosReplace, "new content"), kFileIo) << int(op);
        EXPECT_EQ(dir.read("f.dat"), "old") << int(op);
        EXPECT_EQ(dir.listing(), "f.dat") << int(op);
        EXPECT_EQ(pending().code, kFileIo);
        // The error text names the file in its runtime form, not its system path.
        EXPECT_EQ(error_text(), dir.runtime("f.dat"));
    }
    // The folder's sync comes after the rename: the new content is in place,
    // but the save is not known to last and says so.
    platform::os_fault_arm(platform::OsOp::Sync, 2);
    // Here the second sync fails, so the new content is already in place, yet the save still
    // reports kFileIo.
    EXPECT_EQ(file_save(name("f.dat"), kPosReplace, "new content"), kFileIo);
    EXPECT_EQ(dir.listing(), "f.dat");
    // Faults are cleared so the missing-folder save fails for its own reason, with kFileNotFound
    // rather than kFileIo.
    platform::os_fault_clear();
    EXPECT_EQ(file_save(name("Falta/f.dat"), kPosReplace, "x"), kFileNotFound);
}

TEST_F(FileWholeTest, SavingAtAPosition) {
    struct Case {
        std::string before;  // empty: no file
        FileOffset pos;
        std::string data;
        std::string after;
    };
    // Writing past the end fills the gap with zero bytes: "abc" with "Z" at 5 gives a, b, c, 0, 0,
    // Z, six bytes. Empty data leaves the file as it was, and kPosEnd or 0 on a missing file
    // creates it.
    const Case cases[] = {
        {"abcdef", 2, "XY", "abXYef"},
        {"abcdef", kPosEnd, "XY", "abcdefXY"},
        {"", kPosEnd, "XY", "XY"},
        {"", 0, "XY", "XY"},
        {"abc", 5, "Z", std::string("abc\0\0Z", 6)},
        {"abc", 0, "", "abc"},
    };
    for (const Case& c : cases) {
        ::unlink(dir.os("s.dat").c_str());
        // The unlink above runs for every case, so an empty before really means no file.
        if (!c.before.empty()) dir.make_file("s.dat", c.before);
        EXPECT_EQ(file_save(name("s.dat"), c.pos, c.data), 0) << c.before << " " << c.pos;
        EXPECT_EQ(dir.read("s.dat"), c.after) << c.before << " " << c.pos;
    }
    // A write the system refuses is a failed save.
    platform::os_fault_arm(platform::OsOp::Write, 1);
    EXPECT_EQ(file_save(name("s.dat"), kPosEnd, "more"), kFileIo);
    EXPECT_EQ(file_save(name("Falta/s.dat"), 0, "x"), kFileNotFound);
}

TEST_F(FileWholeTest, LoadingBytes) {
    dir.make_file("b.dat", "0123456789");
    struct Case {
        FileOffset pos;
        std::int64_t count;
        std::string expected;  // or "code N"
    };
    // Reading from a position at or past the end gives an empty string. Asking for more bytes than
    // remain is an error, not a short read: at 8 with count 5 only 2 bytes are left. kPosCurrent
    // on a name just opened reads from 0.
    const Case cases[] = {
        {0, kLoadAll, "0123456789"}, {2, 3, "234"},       {kPosCurrent, 4, "0123"},
        {7, kLoadAll, "789"},        {10, kLoadAll, ""},  {40, kLoadAll, ""},
        {8, 5, "code 65535"},        // fewer bytes than asked
        {10, 1, "code 65535"},
    };
    for (const Case& c : cases) {
        // A scope per case releases the arena space each loaded string takes.
        core::ScratchScope scope;
        const core::StrVal v = file_load(name("B.DAT"), c.pos, c.count);
        const ErrCode e = core::strval_error_of(v);
        EXPECT_EQ(e ? "code " + std::to_string(e) : test::str(v), c.expected) << c.pos << " " << c.count;
    }
    EXPECT_EQ(core::strval_error_of(file_load(name("none.dat"), 0, kLoadAll)), kFileNotFound);
    EXPECT_EQ(error_text(), dir.runtime("none.dat"));

    // One byte over kMaxText is refused whole, but loading from position 1 leaves exactly kMaxText
    // bytes, which fit.
    dir.make_file("big.dat", std::string(core::kMaxText + 1, 'x'));
    EXPECT_EQ(core::strval_error_of(file_load(name("big.dat"), 0, kLoadAll)), kStringTooLong);
    EXPECT_EQ(test::str(file_load(name("big.dat"), 1, kLoadAll)).size(), core::kMaxText);
}

TEST_F(FileWholeTest, LoadingMoreThanTheArenaHoldsIsRefused) {
    dir.make_file("b.dat", std::string(4000, 'x'));
    core::ScratchScope scope;
    while (core::arena_free_space() > 3000) ASSERT_EQ(core::arena_alloc(std::min<std::int32_t>(60000, core::arena_free_space() - 2000), core::kNoFill), 0);
    // The loop above stops once at most 3000 bytes are free, fewer than the 4000-byte file needs.
    EXPECT_EQ(core::strval_error_of(file_load(name("b.dat"), 0, kLoadAll)), kOutOfMemory);
    // A line that does not fit in the little room left says the same.
    const FileHandle h = file_open(name("b.dat"), 0x09).handle;
    // The file has no line end, so its single line is all 4000 bytes, more than the arena has
    // left.
    EXPECT_EQ(core::strval_error_of(file_read_line(h)), kOutOfMemory);
}

TEST_F(FileWholeTest, LoadingTextReplacesEveryLineEnd) {
    // CRLF, LF and CR each count as one line end and become the separator. The trailing 0x1A byte
    // does not appear in any result.
    dir.make_file("t.txt", "a=1\r\nb=2\nc=3\rd=4\r\n\x1A");
    const std::pair<std::string, std::string> cases[] = {{";", "a=1;b=2;c=3;d=4;"}, {"", "a=1b=2c=3d=4"}, {"<>", "a=1<>b=2<>c=3<>d=4<>"}};
    for (auto& [sep, expected] : cases) {
        core::ScratchScope scope;
        EXPECT_EQ(test::str(file_load_text(name("t.txt"), sep)), expected);
    }
    // With the two-byte separator these 40000 line ends grow to 80000 bytes, which the load
    // refuses as too long.
    dir.make_file("long.txt", std::string(40000, '\n'));
    EXPECT_EQ(core::strval_error_of(file_load_text(name("long.txt"), "<>")), kStringTooLong);
}

TEST_F(FileWholeTest, SizesExistenceRemovalAndRenaming) {
    dir.make_file("Datos.DAT", "12345");
    EXPECT_EQ(file_size_by_name(name("datos.dat")), 5);
    // A missing file has size 0 and raises no pending error, as the next check shows.
    EXPECT_EQ(file_size_by_name(name("none.dat")), 0);
    EXPECT_EQ(pending().code, 0);
    EXPECT_TRUE(file_exists(name("DATOS.dat")));
    EXPECT_FALSE(file_exists(name("none.dat")));

    // Renaming never replaces an existing file; a change of case is a rename.
    dir.make_file("other.dat", "other");
    // The target exists under another case, so the rename is refused and other.dat keeps its
    // bytes.
    EXPECT_EQ(file_rename(name("datos.dat"), name("OTHER.DAT")), kFileExists);
    EXPECT_EQ(dir.read("other.dat"), "other");
    EXPECT_EQ(file_rename(name("datos.dat"), name("copia.dat")), 0);
    EXPECT_EQ(dir.listing(), "copia.dat,other.dat");
    EXPECT_EQ(file_rename(name("copia.dat"), name("COPIA.DAT")), 0);
    EXPECT_EQ(dir.listing(), "COPIA.DAT,other.dat");
    EXPECT_EQ(file_rename(name("none.dat"), name("x.dat")), kFileNotFound);

    EXPECT_EQ(file_remove(name("copia.dat")), 0);
    // Removing a second time finds nothing and reports it only in the returned code.
    EXPECT_EQ(file_remove(name("copia.dat")), kFileNotFound);
    EXPECT_EQ(dir.listing(), "other.dat");
    EXPECT_EQ(pending().code, 0);
}

TEST_F(FileWholeTest, LineLayouts) {
    struct Case {
        int layout;
        std::string content;
        std::int32_t wanted;
        std::string kept;  // the queue, lines joined by "|"
        ErrCode code;
    };
    // In layout 1, "01 uno" and "01 tres" read field 1, while "xx cero" reads 0 and keeps "cero".
    const std::string help = "01 uno\r\n02 dos\r\n01 tres\r\nxx cero\r\n1\r\n";
    const std::string screen = "[01Hola]\r\n[02Adi\xF3s]\r\n[01X]\r\n[0\r\n";
    // Layout 3 reads a four-digit field (0101 as 101). Layout 4 reads "05" and "5 " both as 5.
    // Layout 6 keeps the whole line, field included. Layout 0 keeps every line, and asking it for
    // 1 finds none.
    const Case cases[] = {
        {0, "a\r\nb\r\n", 0, "a|b", 0},
        {0, "a\r\nb\r\n", 1, "", kNoLines},
        {5, "07 a\r\n", 0, "07 a", 0},
        {9, "07 a\r\n", 0, "07 a", 0},          // unknown layouts read as 0
        {-1, "07 a\r\n", 0, "07 a", 0},
        {1, help, 1, "uno|tres|", 0},          // "1" is a field of one column, kept text empty
        {1, help, 0, "cero", 0},               // an unreadable field reads as 0
        {2, screen, 1, "Hola|X", 0},
        {2, screen, 2, "Adi\xF3s", 0},
        {2, screen, 0, "", 0},                 // "[0": field "0", no text
        {3, "0101 texto\r\n0100 otro\r\n", 101, "texto", 0},
        {4, "05REGLA\r\n5 OTRA\r\n06NO\r\n", 5, "REGLA|OTRA", 0},
        {6, "00012resto\r\n00013no\r\n", 12, "00012resto", 0},
        {1, "", 0, "", kNoLines},
    };
    for (const Case& c : cases) {
        // Emptying the list makes each case's queue hold only what this load added.
        core::env_truncate(core::env::kFileLines, 0);
        dir.make_file("lines.txt", c.content);
        const FileLines r = file_load_lines(name("lines.txt"), c.layout, c.wanted, core::env::kFileLines);
        EXPECT_EQ(r.code, c.code) << c.layout << " " << c.wanted;
        EXPECT_EQ(queue(), c.kept) << c.layout << " " << c.wanted;
        EXPECT_EQ(r.count, static_cast<std::uint16_t>(core::env_count(core::env::kFileLines)));
    }
}

TEST_F(FileWholeTest, LineFilesAreLookedForInTheDefinitionsFolders) {
    dir.make_dir("Uno");
    dir.make_dir("Dos");
    dir.make_file("Dos/menu.pmt", "linea\r\n");
    // Two folders separated by a comma: the second is quoted and ends in a backslash, and both are
    // given in lower case although made with capitals.
    const std::string folders = dir.runtime("uno") + ", '" + dir.runtime("dos") + "\\'";
    ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(folders)), 0);

    // A bare name is searched through the kDocPath folders in order and is found in the second.
    const FileLines found = file_load_lines(core::strval_of("MENU.PMT"), 0, 0, core::env::kFileLines);
    EXPECT_EQ(found.code, 0);
    EXPECT_EQ(queue(), "linea");

    // A name with a folder part is taken as it is.
    EXPECT_EQ(file_load_lines(core::strval_of("x\\MENU.PMT"), 0, 0, core::env::kFileLines).code, kFileNotFound);
    EXPECT_EQ(file_load_lines(core::strval_of("otro.pmt"), 0, 0, core::env::kFileLines).code, kFileNotFound);
    EXPECT_EQ(pending().code, 0);  // read silently: the caller decides
}

TEST_F(FileWholeTest, ALineTooLongStopsTheLoad) {
    // The over-long second line ends the load: the first line stays queued, the count is 1, and
    // "more" is never read.
    dir.make_file("l.txt", "ok\r\n" + std::string(core::kMaxText + 10, 'x') + "\r\nmore\r\n");
    const FileLines r = file_load_lines(name("l.txt"), 0, 0, core::env::kFileLines);
    EXPECT_EQ(r.code, kStringTooLong);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(queue(), "ok");
}

}  // namespace
}  // namespace vtl::core
