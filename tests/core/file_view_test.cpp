// Reads through a mapping of the file (file_read_through) answer exactly as
// reads through the system do: the same bytes, codes and positions, the
// same read calls counted, and an injected read failure strikes them alike.
#include <gtest/gtest.h>

#include <string>

#include "core/file_fixture.h"
#include "core/file_view.h"

namespace vtl::core {
namespace {

class FileViewTest : public test::FileTest {
protected:
    // A file of 3000 numbered 10-byte records, open for update.
    FileHandle make_file() {
        std::string bytes;
        for (int i = 0; i < 3000; ++i) {
            std::string r = std::to_string(i);
            bytes += std::string(10 - r.size(), '0') + r;
        }
        const FileOpen o = file_open(name("view.dat"), open_flag::kUpdate);
        EXPECT_TRUE(o.ok());
        EXPECT_EQ(file_write(o.handle, 0, bytes).bytes, bytes.size());
        return o.handle;
    }

    struct Answer {
        std::string bytes;
        std::uint32_t count = 0;
        ErrCode code = 0;
        FileOffset tell = 0;
        std::uint64_t calls = 0;
    };
    // Each read of a sequence, through the system or through a view.
    std::vector<Answer> read_all(FileHandle h, FileView* view) {
        struct Read {
            FileOffset pos;
            std::uint32_t count;
        };
        // Scattered records, a run of consecutive ones (the read-ahead
        // window), a read across the end, one past it, a large one.
        const Read reads[] = {{12340, 10}, {500, 10}, {0, 10},     {10, 10},    {20, 10},   {29990, 10},
                              {29995, 10}, {30000, 10}, {40000, 5}, {100, 20000}, {20100, 10}};
        std::vector<Answer> out;
        for (const Read& r : reads) {
            std::string dest(r.count, '\0');
            const std::uint64_t before = file_calls(FileCall::Read);
            const FileIo io = view != nullptr ? file_read_through(*view, h, r.pos, std::span<char>(dest), r.count)
                                              : file_read(h, r.pos, std::span<char>(dest), r.count);
            dest.resize(io.bytes);
            out.push_back({dest, io.bytes, io.code, file_tell(h), file_calls(FileCall::Read) - before});
        }
        return out;
    }
};

TEST_F(FileViewTest, ReadsThroughAViewAnswerAndCountAsReadsThroughTheSystem) {
    const FileHandle h = make_file();
    const std::vector<Answer> plain = read_all(h, nullptr);
    // The window of the plain reads is forgotten by a write, so that both
    // sequences start alike.
    ASSERT_EQ(file_write(h, 0, "0000000000").bytes, 10u);
    FileView view;
    const std::vector<Answer> viewed = read_all(h, &view);
    ASSERT_EQ(plain.size(), viewed.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(viewed[i].bytes, plain[i].bytes);
        EXPECT_EQ(viewed[i].count, plain[i].count);
        EXPECT_EQ(viewed[i].code, plain[i].code);
        EXPECT_EQ(viewed[i].tell, plain[i].tell);
        EXPECT_EQ(viewed[i].calls, plain[i].calls);
    }
    EXPECT_EQ(plain[0].bytes, "0000001234");
    EXPECT_EQ(plain[7].code, kAtEnd);
}

TEST_F(FileViewTest, AViewShowsWritesAndAnInjectedFailureStrikesItsRead) {
    const FileHandle h = make_file();
    FileView view;
    std::string dest(10, '\0');
    ASSERT_EQ(file_read_through(view, h, 50, std::span<char>(dest), 10).bytes, 10u);
    // A record written through the handle, over the old bytes and after
    // the end, is seen at once.
    ASSERT_EQ(file_write(h, 50, "ABCDEFGHIJ").bytes, 10u);
    ASSERT_EQ(file_write(h, 30000, "KLMNOPQRST").bytes, 10u);
    view.grown(h, 30010);
    for (const auto& [pos, want] : {std::pair{50, "ABCDEFGHIJ"}, std::pair{30000, "KLMNOPQRST"}}) {
        ASSERT_EQ(file_read_through(view, h, pos, std::span<char>(dest), 10).bytes, 10u);
        EXPECT_EQ(dest, want);
    }

    file_fault_arm(FileCall::Read, 1);
    const FileIo failed = file_read_through(view, h, 7000, std::span<char>(dest), 10);
    EXPECT_EQ(failed.bytes, 0u);
    EXPECT_EQ(failed.code, err::kReadError);
    EXPECT_EQ(pending().code, err::kReadError);
    // Only that read failed.
    EXPECT_EQ(file_read_through(view, h, 7000, std::span<char>(dest), 10).bytes, 10u);
    EXPECT_EQ(dest, "0000000700");
}

}  // namespace
}  // namespace vtl::core
