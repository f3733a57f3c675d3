// Copies never create their source, never leave a target half written or
// longer than what was copied, and keep the source's last-write time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/data_fixture.h"
#include "data/file_copy.h"
#include "platform/os_tree.h"

namespace vtl::data {
namespace {

// Adds helpers that inspect the fixture's folder `dir` after a copy.
class FileCopyTest : public test::DataTest {
protected:
    // Gives the last-write time in nanoseconds, or -1 when `os_stamp` fails. A missing file
    // therefore fails the time check instead of passing with a stale value.
    std::int64_t written_ns(std::string_view rel) const {
        platform::OsStamp s;
        return platform::os_stamp(dir.os(rel), s) == 0 ? s.written_ns : -1;
    }
    // No temporary file of a copy is left in the folder.
    bool no_temporaries() const {
        // A copy's temporary files are recognised by the "~cp" prefix, because `rfind` at position
        // 0 tests for a leading match.
        for (const std::string& n : platform::os_folder_names(dir.path()))
            if (n.rfind("~cp", 0) == 0) return false;
        return true;
    }
};

// Collects the running total from each progress call. It is cleared before each copy, so its size
// counts that copy's calls only.
std::vector<std::uint64_t> g_pieces;
// A progress callback that always lets the copy go on.
core::ErrCode note_piece(std::uint64_t total, std::uint32_t) {
    g_pieces.push_back(total);
    return 0;
}
// Returns `kCancelled` once the reported total exceeds one piece. With a three-piece source, this
// stops the copy before it ends.
core::ErrCode stop_at_second(std::uint64_t total, std::uint32_t piece) {
    return total > piece ? core::err::kCancelled : 0;
}

TEST_F(FileCopyTest, WholeCopyReplacesALongerTargetAndKeepsTheTime) {
    // Three full pieces plus 5 bytes makes four progress calls, the last one for the 5-byte
    // remainder.
    const std::string bytes(3 * kCopyPiece + 5, 'x');
    dir.make_file("a.FD", bytes);
    // Both access and write times are set to 1500000000 s and 123456789 ns, which together are the
    // 1500000000123456789 ns expected of the target.
    const timespec then[2] = {{1500000000, 123456789}, {1500000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.os("a.FD").c_str(), then, 0), 0);
    // The target starts longer than the source, so an exact read proves its old tail is dropped.
    dir.make_file("b.FD", std::string(5 * kCopyPiece, 'o'));
    // The second pass copies over the first pass's result, so each pass must replace an existing
    // target.
    for (const bool with_progress : {false, true}) {
        g_pieces.clear();
        CopyCheck check;
        ASSERT_EQ(file_copy("a.FD", "b.FD", with_progress ? &note_piece : nullptr, &check), 0) << error_text();
        EXPECT_EQ(dir.read("b.FD"), bytes);
        EXPECT_EQ(written_ns("b.FD"), 1500000000123456789);
        EXPECT_EQ(check.size, static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(g_pieces.size(), with_progress ? 4u : 0u);
    }
    EXPECT_TRUE(no_temporaries());
}

TEST_F(FileCopyTest, MissingSourceIs164AndNothingIsCreated) {
    dir.make_file("b.FD", "old");
    // Neither the missing source nor a temporary file appears, and the target keeps "old".
    EXPECT_EQ(file_copy("nada.FD", "b.FD", nullptr), core::err::kFileNotFound);
    EXPECT_EQ(error_text(), "nada.FD");
    EXPECT_FALSE(dir.exists("nada.FD"));
    EXPECT_EQ(dir.read("b.FD"), "old");
    EXPECT_EQ(file_copy("", "b.FD", nullptr), core::err::kNotHandled);
    EXPECT_TRUE(no_temporaries());
}

TEST_F(FileCopyTest, RangeCopyKeepsTheTargetsHeadAndDropsItsStaleTail) {
    dir.make_file("src", "0123456789");
    dir.make_file("dst", "abcdefghijklmnopqrstuvwxyz");
    // Copies the five bytes "23456" from source offset 2 to target offset 4. This keeps "abcd" and
    // cuts the old tail after byte 9.
    EXPECT_EQ(file_copy_range("src", 2, "dst", 4, 5, nullptr), 0);
    EXPECT_EQ(dir.read("dst"), "abcd23456");
    // The count is cut to the source; a target shorter than its offset is 131.
    EXPECT_EQ(file_copy_range("src", 8, "dst", 0, kCopyAll, nullptr), 0);
    EXPECT_EQ(dir.read("dst"), "89");
    // The target is now 2 bytes long, so offset 5 lies past its end. This fails with `kFileIo` and
    // leaves "89" untouched.
    EXPECT_EQ(file_copy_range("src", 0, "dst", 5, kCopyAll, nullptr), core::err::kFileIo);
    EXPECT_EQ(dir.read("dst"), "89");
    EXPECT_TRUE(no_temporaries());
}

TEST_F(FileCopyTest, AStoppedOrFailedCopyLeavesTheTargetAsItWas) {
    dir.make_file("a.FD", std::string(3 * kCopyPiece, 'n'));
    dir.make_file("b.FD", "old");
    EXPECT_EQ(file_copy("a.FD", "b.FD", &stop_at_second), core::err::kCancelled);
    EXPECT_EQ(dir.read("b.FD"), "old");
    struct Case {
        core::FileCall kind;
        std::uint32_t nth;
    };
    // Each case makes the nth call of one kind of file operation fail, covering a write, the sync,
    // a read and the final rename.
    for (const Case c : {Case{core::FileCall::Write, 2}, Case{core::FileCall::Sync, 1}, Case{core::FileCall::Read, 2},
                         Case{core::FileCall::Rename, 1}}) {
        core::file_fault_arm(c.kind, c.nth);
        EXPECT_EQ(file_copy("a.FD", "b.FD", nullptr), core::err::kFileIo) << static_cast<int>(c.kind);
        // The fault is cleared before the next case, so only the armed call fails.
        core::file_fault_clear();
        EXPECT_EQ(dir.read("b.FD"), "old");
    }
    EXPECT_TRUE(no_temporaries());
}

TEST_F(FileCopyTest, TheTargetsFolderIsMade) {
    dir.make_file("a.FD", "abc");
    // The backslash target path is turned into nested folders, which are then read with forward
    // slashes.
    EXPECT_EQ(file_copy("a.FD", "uno\\dos\\a.FD", nullptr), 0) << error_text();
    EXPECT_EQ(dir.read("uno/dos/a.FD"), "abc");
}

}  // namespace
}  // namespace vtl::data
