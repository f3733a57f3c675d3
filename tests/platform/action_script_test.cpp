// An action script read from a named pipe: each line is read when a wait
// asks for it, so the writer can hold the run at a form for as long as it
// likes and decide the next line after seeing what the run did.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/action_script.h"
#include "platform/temp_folder.h"

namespace vtl::platform {
namespace {

class PipeScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        fifo_ = dir_.os("guion");
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    }
    void say(int fd, std::string_view text) { ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
    test::TempFolder dir_;
    std::string fifo_;
};

TEST_F(PipeScriptTest, EachLineIsReadWhenAWaitAsksForItWhileTheWriterKeepsThePipeOpen) {
    int writer = -1;
    std::thread opener([&] { writer = ::open(fifo_.c_str(), O_WRONLY); });
    ActionScript s;
    ASSERT_FALSE(s.load(fifo_));
    opener.join();
    ASSERT_GE(writer, 0);
    EXPECT_TRUE(s.given());

    // One line written, the pipe still open: the wait gets it at once.
    say(writer, "# alta\nkey Tab\n");
    const ScriptLine* line = s.peek();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->verb, ScriptVerb::Key);
    EXPECT_EQ(line->key, Key::Tab);
    EXPECT_EQ(line->line, 2);
    s.take();

    // A CR LF cut between two writes is one line end.
    say(writer, "type Jos\xC3\xA9\r");
    line = s.peek();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "Jos\xE9");
    s.take();
    say(writer, "\nanswer S\n");
    line = s.peek();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->verb, ScriptVerb::Answer);
    EXPECT_EQ(line->line, 4);
    s.take();

    // A line that is no action ends the script there; so does the end of
    // the stream.
    say(writer, "saltar\nkey Esc\n");
    EXPECT_EQ(s.peek(), nullptr);
    ::close(writer);
    EXPECT_EQ(s.peek(), nullptr);
}

TEST_F(PipeScriptTest, TheScriptEndsWhenTheWriterClosesThePipe) {
    std::thread writer([&] {
        const int fd = ::open(fifo_.c_str(), O_WRONLY);
        say(fd, "key Enter");  // the last line needs no line end
        ::close(fd);
    });
    ActionScript s;
    ASSERT_FALSE(s.load(fifo_));
    writer.join();
    ASSERT_NE(s.peek(), nullptr);
    EXPECT_EQ(s.peek()->key, Key::Enter);
    s.take();
    EXPECT_EQ(s.peek(), nullptr);
}

}  // namespace
}  // namespace vtl::platform
