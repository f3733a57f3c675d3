/*
 * Exercises the file-handle service. file_open maps flag bits to modes and gives out the lowest
 * free handle between kFirstFileHandle and kFileHandles. "CON" maps to the standard streams. Reads
 * go by position, count or line through a read-ahead window, and writes, seek, size, tell and
 * locks use the same handle. System failures record a pending error and put the file's runtime
 * name in the error text. Per-kind call counters and a fault switch can fail, kill or tear the nth
 * call of a kind, and os_fault_parse reads the switch setting from text.
 */
#include "core/file_service.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/file_fixture.h"
#include "core/file_service_state.h"
#include "core/file_service_whole.h"

namespace vtl::core {
namespace {

using core::err::kBadFileNumber;
using core::err::kDataOutBound;
using core::err::kDiskIo;
using core::err::kFileNotFound;
using core::err::kNotHandled;
using core::err::kReadError;
using core::err::kStringTooLong;
using core::err::kWriteError;

class FileServiceTest : public test::FileTest {
protected:
    // Every line of a handle through file_read_line, until 130.
    std::vector<std::string> lines(FileHandle h) {
        // Each line is read in its own ScratchScope so the arena does not grow. The loop stops at
        // the first error value, which must be kDiskIo, the code a line read gives at the end of
        // the file.
        std::vector<std::string> out;
        for (;;) {
            core::ScratchScope scope;
            const core::StrVal line = file_read_line(h);
            if (core::strval_error_of(line) != 0) {
                EXPECT_EQ(core::strval_error_of(line), kDiskIo);
                return out;
            }
            out.push_back(test::str(line));
        }
    }
    // Returns the bytes read, or "code N" when the read is not ok, so cases can compare either in
    // one string.
    std::string read_at(FileHandle h, FileOffset pos, std::uint32_t count) {
        std::array<char, 64> buf{};
        const FileIo r = file_read(h, pos, buf, count);
        return r.ok() ? std::string(buf.data(), r.bytes) : "code " + std::to_string(r.code);
    }
};

// The rows give these rules. 0x08 opens read-only and never creates. 0x02 empties the file, and
// 0x04 makes every write go to the end. Without 0x08, a missing file is created and an existing
// one is kept.
TEST_F(FileServiceTest, OpenFlagsGiveTheirModes) {
    // Each case opens f.dat with the flags, then writes "X" at position 0.
    struct Case {
        std::uint8_t flags;
        std::optional<std::string> before;
        ErrCode open_code;
        ErrCode write_code;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {0x01, std::nullopt, 0, 0, "X"},         // created when missing
        {0x01, "abc", 0, 0, "Xbc"},              // an existing file is never emptied
        {0x00, std::nullopt, 0, 0, "X"},
        {0x09, "abc", 0, kWriteError, "abc"},    // read only
        {0x09, std::nullopt, kFileNotFound, 0, std::nullopt},  // and never created
        {0x08, "abc", 0, kWriteError, "abc"},
        {0x02, "abc", 0, 0, "X"},                // emptied
        {0x0A, "abc", 0, 0, "X"},
        {0x04, "abc", 0, 0, "abcX"},             // appending writes at the end whatever the position
        {0x0C, "abc", 0, 0, "abcX"},
        {0x04, std::nullopt, 0, 0, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " before " << c.before.value_or("(none)"));
        if (c.before) dir.make_file("f.dat", *c.before);
        const FileOpen o = file_open(name("f.dat"), c.flags);
        EXPECT_EQ(o.code, c.open_code);
        if (o.ok()) {
            EXPECT_GE(o.handle, kFirstFileHandle);
            EXPECT_EQ(file_write(o.handle, 0, "X").code, c.write_code);
            EXPECT_EQ(file_close(o.handle), 0);
        } else {
            EXPECT_EQ(o.handle, kNoHandle);
        }
        EXPECT_EQ(dir.exists("f.dat"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(dir.read("f.dat"), *c.after);
        }
        ::unlink(dir.os("f.dat").c_str());
    }
}

// A failed open records kFileNotFound from Streams and sets the error text to the name. With 0x80
// added, nothing is recorded and the earlier error text stays.
TEST_F(FileServiceTest, OpenFailuresRecordTheNameUnlessSilent) {
    const std::string missing = dir.runtime("NoHay.dat");
    EXPECT_EQ(file_open(core::strval_of(missing), 0x09).code, kFileNotFound);
    EXPECT_EQ(pending().code, kFileNotFound);
    EXPECT_EQ(pending().origin, core::Origin::Streams);
    EXPECT_EQ(error_text(), missing);

    core::err_clear();
    core::env_set_error_text(0, core::strval_of("previous"), false);
    EXPECT_EQ(file_open(core::strval_of(missing), 0x89).code, kFileNotFound);
    EXPECT_EQ(pending().code, 0);
    EXPECT_EQ(error_text(), "previous");

    // A file in a missing folder cannot be created; a folder is not a file.
    EXPECT_EQ(file_open(name("Falta/x.dat"), 0x01).code, kFileNotFound);
    dir.make_dir("Sub");
    EXPECT_EQ(file_open(name("Sub"), 0x09).code, kFileNotFound);
}

// When the first system open fails, even a creating open reports kFileNotFound, leaves the
// existing content alone and takes no handle.
TEST_F(FileServiceTest, AnOpenThatFailsForAnotherReasonCreatesAndEmptiesNothing) {
    dir.make_file("f.dat", "keep");
    platform::os_fault_arm(platform::OsOp::Open, 1);
    const FileOpen o = file_open(name("f.dat"), 0x01);
    EXPECT_EQ(o.code, kFileNotFound);
    EXPECT_EQ(o.handle, kNoHandle);
    EXPECT_EQ(dir.read("f.dat"), "keep");
    EXPECT_EQ(pending().code, kFileNotFound);
}

// The name is built to exactly kFileNameLimit bytes. That length is refused with kNotHandled, as
// is an empty name, while one byte less goes on to the lookup. An error value passes its own code
// through.
TEST_F(FileServiceTest, NamesMustBeShorterThan384) {
    const std::string at_limit = dir.runtime() + "\\" + std::string(kFileNameLimit - dir.runtime().size() - 1, 'a');
    ASSERT_EQ(at_limit.size(), kFileNameLimit);
    const std::string below = at_limit.substr(0, kFileNameLimit - 1);
    EXPECT_EQ(file_open(core::strval_of(""), 0x09).code, kNotHandled);
    EXPECT_EQ(pending().code, kNotHandled);
    EXPECT_EQ(file_open(core::strval_of(at_limit), 0x09).code, kNotHandled);
    EXPECT_EQ(file_open(core::strval_of(below), 0x09).code, kFileNotFound);
    EXPECT_EQ(file_open(core::strval_error(kStringTooLong), 0x09).code, kStringTooLong);
}

// Handles are given out in order from kFirstFileHandle. When all are taken, opens fail with
// kDataOutBound and create no file, and "CON" is refused too. Closing handle 10 frees it, and the
// next open reuses it.
TEST_F(FileServiceTest, FortyHandlesThreeOfThemStandard) {
    std::vector<FileHandle> handles;
    for (int i = 0; i < kFileHandles - kFirstFileHandle; ++i) {
        const FileOpen o = file_open(name("f" + std::to_string(i)), 0x01);
        ASSERT_TRUE(o.ok()) << i;
        EXPECT_EQ(o.handle, kFirstFileHandle + i);
        handles.push_back(o.handle);
    }
    const FileOpen one_more = file_open(name("extra"), 0x01);
    EXPECT_EQ(one_more.code, kDataOutBound);
    EXPECT_EQ(one_more.handle, kNoHandle);
    EXPECT_FALSE(dir.exists("extra"));
    EXPECT_EQ(file_open(core::strval_of(kConsoleName), 0x02).code, kDataOutBound);

    EXPECT_EQ(file_close(10), 0);
    EXPECT_FALSE(file_is_open(10));
    EXPECT_EQ(file_open(name("extra"), 0x01).handle, 10);
}

// Only the exact name "CON" is the console. Flag 0x02, with or without 0x80, gives standard
// output. Every other flag set tried here gives standard input.
TEST_F(FileServiceTest, TheConsoleIsStandardOutputOrInput) {
    const std::pair<std::uint8_t, FileHandle> cases[] = {{0x02, kStdOut}, {0x82, kStdOut}, {0x01, kStdIn},
                                                          {0x09, kStdIn}, {0x00, kStdIn},  {0x04, kStdIn}};
    for (auto& [flags, handle] : cases) EXPECT_EQ(file_open(core::strval_of("CON"), flags).handle, handle) << int(flags);
    EXPECT_EQ(file_open(core::strval_of("con"), 0x09).code, kFileNotFound);  // only "CON" exactly

    // The standard streams are never closed; text leaves as UTF-8.
    EXPECT_EQ(file_close(kStdOut), 0);
    testing::internal::CaptureStdout();
    // The byte 0xE9 leaves as its two-byte UTF-8 form. The count reported is 6, the number of
    // bytes passed in.
    const FileIo w = file_write(kStdOut, kPosEnd, "Caf\xE9\r\n");
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(w.bytes, 6u);
    EXPECT_EQ(shown, "Caf\xC3\xA9\r\n");
    // Standard output has no size, and standard input reports position 0.
    EXPECT_EQ(file_size(kStdOut), kNoSize);
    EXPECT_EQ(file_tell(kStdIn), 0);
}

// Standard input is replaced by a pipe holding the typed bytes, and the old descriptor 0 is saved
// to be put back after the reads.
TEST_F(FileServiceTest, StandardInputIsReadOneCharacterAtATime) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string typed = "ab\r\nc\xC3\xB1\rd";
    ASSERT_EQ(::write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ::close(fds[1]);
    const int saved = ::dup(0);
    ::dup2(fds[0], 0);
    ::close(fds[0]);

    const FileHandle in = file_open(core::strval_of("CON"), 0x09).handle;
    std::array<char, 16> buf{};
    std::vector<std::string> got;
    for (;;) {
        // CR LF and a lone CR each end a line, and UTF-8 "ñ" comes back as the byte 0xF1. The last
        // "d" has no line end but is still returned. The next read gives kAtEnd.
        const FileIo r = file_read(in, kPosCurrent, buf, kReadLine);
        if (!r.ok()) {
            EXPECT_EQ(r.code, kAtEnd);
            break;
        }
        got.emplace_back(buf.data(), r.bytes);
    }
    EXPECT_TRUE(file_at_end(in));
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "c\xF1", "d"}));
}

// CR LF, a lone CR and a lone LF each end a line. LF then CR counts as two line ends. A final line
// end does not start an empty extra line. A Ctrl-Z counts as end of file only as the last byte of
// the file. Bytes above 0x7F pass unchanged.
TEST_F(FileServiceTest, LineEnds) {
    struct Case {
        std::string content;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"P\r\nQ\rR\nS", {"P", "Q", "R", "S"}},
        {"A\r\n\x1A", {"A"}},                 // a final Ctrl-Z is the end of the file
        {"A\x1A", {"A"}},
        {"\x1A", {}},
        {"A\x1A" "B", {"A\x1A" "B"}},         // elsewhere it is a byte like any other
        {"", {}},
        {"\r\n\r\n", {"", ""}},
        {"X\r", {"X"}},
        {"X\n\rY", {"X", "", "Y"}},           // LF then CR is two line ends
        {"\xF1" "and\xFA\r\n", {"\xF1" "and\xFA"}},
    };
    for (const Case& c : cases) {
        dir.make_file("l.txt", c.content);
        const FileHandle h = file_open(name("l.txt"), 0x09).handle;
        EXPECT_EQ(lines(h), c.lines) << testing::PrintToString(c.content);
        file_close(h);
    }
    // Reaching the end of the file leaves no pending error.
    EXPECT_EQ(pending().code, 0);  // reaching the end is not a failure
}

// The first line has kReadAhead - 1 bytes, so its CR is the last byte of the first window and its
// LF the first byte of the next.
TEST_F(FileServiceTest, LineEndsSplitAcrossPieces) {
    // The CR LF straddles the service's read-ahead window; the short line
    // exactly fills the caller's buffer and its CR is its last byte read.
    const std::string first(kReadAhead - 1, 'a');
    dir.make_file("l.txt", first + "\r\nb\r\nabc\r\nd");
    const FileHandle h = file_open(name("l.txt"), 0x09).handle;
    EXPECT_EQ(lines(h), (std::vector<std::string>{first, "b", "abc", "d"}));

    std::array<char, 3> small{};
    std::vector<std::string> got;
    // first.size() + 5 skips the long line, its CR LF (2 bytes) and "b\r\n" (3 bytes), which lands
    // on "abc".
    for (FileOffset pos = static_cast<FileOffset>(first.size() + 5);;) {
        const FileIo r = file_read(h, pos, small, kReadLine);
        if (!r.ok()) break;
        got.emplace_back(small.data(), r.bytes);
        pos = kPosCurrent;
    }
    EXPECT_EQ(got, (std::vector<std::string>{"abc", "d"}));
}

// The 8-byte second line does not fit a 4-byte buffer. The read reports kStringTooLong, records
// it, and sets the error text to the name and line number in Latin-1. The position stays at 4, the
// start of that line, so the line can be read again with a larger buffer.
TEST_F(FileServiceTest, ALineLongerThanTheBufferIsReportedNotTakenForTheEnd) {
    dir.make_file("l.txt", "ab\r\nabcdefgh\r\nc");
    const FileHandle h = file_open(name("l.txt"), 0x09).handle;
    std::array<char, 4> small{};
    EXPECT_EQ(file_read(h, kPosCurrent, small, kReadLine).bytes, 2u);
    const FileIo r = file_read(h, kPosCurrent, small, kReadLine);
    EXPECT_EQ(r.code, kStringTooLong);
    EXPECT_EQ(pending().code, kStringTooLong);
    EXPECT_EQ(error_text(), dir.runtime("l.txt") + ", l\xEDnea 2");
    EXPECT_EQ(file_tell(h), 4);  // still at the long line
    EXPECT_EQ(lines(h), (std::vector<std::string>{"abcdefgh", "c"}));
}

// A read moves the position past the bytes read: 2 + 3 = 5. A read is short only at the end of the
// file, and it never writes past the destination's size. Reads past the end, or at kPosEnd, are
// not ok.
TEST_F(FileServiceTest, ReadsByPositionAndCount) {
    dir.make_file("r.dat", "0123456789");
    const FileHandle h = file_open(name("r.dat"), 0x09).handle;
    EXPECT_EQ(read_at(h, 2, 3), "234");
    EXPECT_EQ(file_tell(h), 5);
    EXPECT_EQ(read_at(h, kPosCurrent, 2), "56");
    EXPECT_EQ(read_at(h, 8, 5), "89");                     // short only at the end
    EXPECT_TRUE(file_at_end(h));
    EXPECT_EQ(read_at(h, kPosCurrent, 1), "code 65535");   // nothing left
    EXPECT_EQ(read_at(h, 40, 1), "code 65535");
    EXPECT_EQ(read_at(h, kPosEnd, 1), "code 65535");
    std::array<char, 4> small{};
    EXPECT_EQ(file_read(h, 0, small, 100).bytes, 4u);      // never past the destination

    // The size leaves the position alone; seeking is only to real places.
    EXPECT_EQ(file_seek(h, 3), 0);
    EXPECT_EQ(file_size(h), 10);
    EXPECT_EQ(file_tell(h), 3);
    EXPECT_FALSE(file_at_end(h));
    EXPECT_EQ(file_seek(h, -7), kDiskIo);
    EXPECT_EQ(file_seek(h, kPosEnd), 0);
    EXPECT_EQ(file_tell(h), 10);
    EXPECT_EQ(file_seek(kStdIn, 0), kDiskIo);
}

// Flag 0x02 creates an empty file. Writing at 65535 extends it to 65536 bytes, and a write at 5e9
// shows that offsets go past 32 bits. kPosEnd appends right after "Z".
TEST_F(FileServiceTest, PositionsAreSixtyFourBitAndSentinelsAreNotOffsets) {
    const FileHandle h = file_open(name("big.dat"), 0x02).handle;
    // 65535 is a place in the file like any other, not "the end".
    EXPECT_TRUE(file_write(h, 65535, "A").ok());
    EXPECT_TRUE(file_write(h, 10, "B").ok());
    EXPECT_EQ(file_size(h), 65536);
    EXPECT_EQ(read_at(h, 65535, 1), "A");
    constexpr FileOffset kFar = 5'000'000'000;
    ASSERT_TRUE(file_write(h, kFar, "Z").ok());
    EXPECT_EQ(file_tell(h), kFar + 1);
    EXPECT_EQ(file_size(h), kFar + 1);
    EXPECT_EQ(read_at(h, kFar, 5), "Z");
    EXPECT_TRUE(file_write(h, kPosEnd, "!").ok());
    EXPECT_EQ(read_at(h, kFar, 5), "Z!");
}

// Two handles on the same file are opened under names that differ only in case. Bytes written
// through one handle must show in reads through either, so neither read-ahead window may serve
// stale bytes. After "cc" is appended at 12, the old size, a seek to 12 reads it as a line.
TEST_F(FileServiceTest, ReadsSeeWhatWasJustWritten) {
    dir.make_file("w.txt", "aaaa\r\nbbbb\r\n");
    const FileHandle h = file_open(name("w.txt"), 0x01).handle;
    const FileHandle other = file_open(name("W.TXT"), 0x01).handle;
    EXPECT_EQ(lines(h), (std::vector<std::string>{"aaaa", "bbbb"}));
    EXPECT_EQ(read_at(other, 0, 4), "aaaa");

    EXPECT_TRUE(file_write(h, 0, "xx").ok());
    EXPECT_EQ(file_tell(h), 2);
    EXPECT_EQ(read_at(h, 0, 4), "xxaa");
    EXPECT_EQ(read_at(other, 0, 4), "xxaa");  // another handle on the same file
    EXPECT_TRUE(file_write(other, kPosEnd, "cc").ok());
    EXPECT_EQ(file_seek(h, 12), 0);
    EXPECT_EQ(lines(h), (std::vector<std::string>{"cc"}));
}

// The error text is emptied and the pending error cleared before each case, so the checks prove
// the failure itself wrote them. A failed sync reports kWriteError.
TEST_F(FileServiceTest, EverySystemFailureIsReportedWithTheName) {
    dir.make_file("f.dat", "abcdef\r\n");
    const FileHandle h = file_open(name("f.dat"), 0x01).handle;
    const std::string text = dir.runtime("f.dat");
    struct Case {
        platform::OsOp op;
        ErrCode expected;
    };
    const Case cases[] = {{platform::OsOp::Read, kReadError}, {platform::OsOp::Write, kWriteError},
                          {platform::OsOp::Sync, kWriteError}};
    for (const Case& c : cases) {
        core::err_clear();
        core::env_set_error_text(0, core::strval_empty(), false);
        platform::os_fault_arm(c.op, 1);
        ErrCode got = 0;
        switch (c.op) {
            case platform::OsOp::Read: {
                std::array<char, 8> buf{};
                got = file_read(h, 0, buf, 3).code;
                break;
            }
            case platform::OsOp::Write: got = file_write(h, 0, "XYZ").code; break;
            default: got = file_sync(h); break;
        }
        EXPECT_EQ(got, c.expected) << int(c.op);
        EXPECT_EQ(pending().code, c.expected);
        EXPECT_EQ(error_text(), text);
    }
    // Line reads report a failing read too, and the file is as it was.
    platform::os_fault_arm(platform::OsOp::Read, 1);
    core::ScratchScope scope;
    // A line read reports the failed system read as kReadError, and no bytes of the file change.
    EXPECT_EQ(core::strval_error_of(file_read_line(h)), kReadError);
    EXPECT_EQ(dir.read("f.dat"), "abcdef\r\n");
}

// The expected increases are listed per call kind in enum order. The second read, at position 1,
// is served from the window the first read filled, so it adds no system read.
TEST_F(FileServiceTest, EveryCallIsCountedByKind) {
    dir.make_file("c.dat", "abcdef");
    std::array<std::uint64_t, 7> before{};
    for (int k = 0; k < 7; ++k) before[k] = file_calls(static_cast<FileCall>(k));
    const FileHandle h = file_open(name("c.dat"), 0x01).handle;
    std::array<char, 4> buf{};
    EXPECT_EQ(file_read(h, 0, buf, 3).bytes, 3u);
    EXPECT_EQ(file_read(h, 1, buf, 2).bytes, 2u);  // inside the read-ahead window: no system read
    EXPECT_TRUE(file_write(h, 0, "X").ok());
    EXPECT_TRUE(file_write(h, 6, "YZ").ok());
    EXPECT_EQ(file_sync(h), 0);
    EXPECT_EQ(file_lock(h), 0);
    EXPECT_EQ(file_sync_folder(name("c.dat")), 0);
    file_close(h);
    EXPECT_EQ(file_rename(name("c.dat"), name("d.dat")), 0);
    EXPECT_EQ(file_remove(name("d.dat")), 0);
    const std::array<std::uint64_t, 7> made = {1, 1, 2, 2, 1, 1, 1};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(file_calls(static_cast<FileCall>(k)) - before[k], made[k]) << k;
}

TEST_F(FileServiceTest, TheSwitchFailsTheNthCallOfItsKindOnce) {
    dir.make_file("f.dat", "abc");
    const FileHandle h = file_open(name("f.dat"), 0x01).handle;
    // Arming Write with 2 fails only the second write. The first and third go through, which
    // leaves "1b3".
    file_fault_arm(FileCall::Write, 2);
    EXPECT_TRUE(file_write(h, 0, "1").ok());
    EXPECT_EQ(file_write(h, 1, "2").code, kWriteError);
    EXPECT_TRUE(file_write(h, 2, "3").ok());
    EXPECT_EQ(dir.read("f.dat"), "1b3");
    // A lock that cannot be taken is refused like one held elsewhere.
    file_fault_arm(FileCall::Lock, 1);
    EXPECT_EQ(file_lock(h), core::err::kPermissionDenied);
    EXPECT_EQ(file_lock(h), 0);
    file_fault_arm(FileCall::Sync, 1);
    // A failing folder sync reports kWriteError with the file's name. A failing remove or rename
    // leaves the file as it was.
    EXPECT_EQ(file_sync_folder(name("f.dat")), kWriteError);
    EXPECT_EQ(error_text(), dir.runtime("f.dat"));
    file_fault_arm(FileCall::Remove, 1);
    EXPECT_NE(file_remove(name("f.dat")), 0);
    EXPECT_EQ(dir.read("f.dat"), "1b3");
    file_fault_arm(FileCall::Rename, 1);
    EXPECT_NE(file_rename(name("f.dat"), name("g.dat")), 0);
    file_fault_clear();
    EXPECT_EQ(file_write(h, 0, "4").code, 0);
}

// Each case runs in a forked child so the kill does not end the test process. Kill mode stops the
// process at the second write before it writes anything. Torn mode writes 3 of the 6 bytes first,
// leaving "AAAABBB".
TEST_F(FileServiceTest, TheSwitchCanKillTheProcessOrTearAWrite) {
    struct Case {
        FileFault how;
        std::string left;  // the file after the child died at its second write
    };
    const Case cases[] = {{FileFault::Kill, "AAAA"}, {FileFault::Torn, "AAAABBB"}};
    for (const Case& c : cases) {
        ::unlink(dir.os("k.dat").c_str());
        const pid_t child = ::fork();
        if (child == 0) {
            const FileHandle h = file_open(name("k.dat"), 0x01).handle;
            file_fault_arm(FileCall::Write, 2, c.how);
            file_write(h, 0, "AAAA");
            file_write(h, 4, "BBBBBB");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << int(c.how);
        EXPECT_EQ(dir.read("k.dat"), c.left) << int(c.how);
    }
}

// A setting is written as op:nth with an optional :kill or :torn. nth must be positive and made
// only of digits, and the operation must be one the switch knows. Torn applies only to writes.
TEST_F(FileServiceTest, SwitchSettingsAsTheEnvironmentGivesThem) {
    using platform::OsFaultMode;
    using platform::OsOp;
    struct Case {
        const char* text;
        bool ok;
        OsOp op;
        std::uint32_t nth;
        OsFaultMode mode;
    };
    const Case cases[] = {
        {"write:3", true, OsOp::Write, 3, OsFaultMode::Fail},
        {"write:3:kill", true, OsOp::Write, 3, OsFaultMode::Kill},
        {"write:12:torn", true, OsOp::Write, 12, OsFaultMode::Torn},
        {"rename:1:kill", true, OsOp::Rename, 1, OsFaultMode::Kill},
        {"lock:2", true, OsOp::Lock, 2, OsFaultMode::Fail},
        {"sync:1:torn", false, {}, 0, {}},  // only a write can be torn
        {"write:0", false, {}, 0, {}},
        {"write", false, {}, 0, {}},
        {"write:3x", false, {}, 0, {}},
        {"seek:1", false, {}, 0, {}},
        {"write:1:later", false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        OsOp op{};
        std::uint32_t nth = 0;
        OsFaultMode mode{};
        ASSERT_EQ(platform::os_fault_parse(c.text, op, nth, mode), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(op, c.op) << c.text;
        EXPECT_EQ(nth, c.nth) << c.text;
        EXPECT_EQ(mode, c.mode) << c.text;
    }
}

// A lock held through one handle refuses a lock through any other handle on the same file, whether
// in this process or in a child. Closing the locking handle releases the lock.
TEST_F(FileServiceTest, ALockExcludesEveryOtherOpenOfTheFileUntilClosed) {
    dir.make_file("l.dat", "x");
    const FileHandle first = file_open(name("l.dat"), 0x01).handle;
    const FileHandle second = file_open(name("l.dat"), 0x09).handle;
    EXPECT_EQ(file_lock(first), 0);
    EXPECT_EQ(file_lock(second), core::err::kPermissionDenied);
    EXPECT_EQ(error_text(), dir.runtime("l.dat"));
    // Another process is refused too.
    const pid_t child = ::fork();
    if (child == 0) {
        const FileHandle h = file_open(name("l.dat"), 0x09).handle;
        ::_exit(file_lock(h) == core::err::kPermissionDenied ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    file_close(first);
    EXPECT_EQ(file_lock(second), 0);
}

TEST_F(FileServiceTest, HandlesThatAreNotOpen) {
    std::array<char, 4> buf{};
    // None of these handles is open. Reads and writes give kBadFileNumber and record it, size
    // gives kNoSize, and close returns 0.
    for (FileHandle h : {FileHandle{7}, FileHandle{kFileHandles}, kNoHandle}) {
        core::err_clear();
        EXPECT_EQ(file_read(h, 0, buf, 1).code, kBadFileNumber);
        EXPECT_EQ(pending().code, kBadFileNumber);
        EXPECT_EQ(file_write(h, 0, "x").code, kBadFileNumber);
        EXPECT_EQ(file_size(h), kNoSize);
        EXPECT_EQ(file_close(h), 0);
    }
    // An error value handed to file_write_value comes back unchanged and unrecorded.
    core::err_clear();
    // An error value passed to file_write_value returns its own code and records nothing.
    EXPECT_EQ(file_write_value(kStdOut, kPosEnd, core::strval_error(kStringTooLong)).code, kStringTooLong);
    EXPECT_EQ(pending().code, 0);
}

}  // namespace
}  // namespace vtl::core
