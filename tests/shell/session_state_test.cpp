// The session state file between runs of the application in one folder.
// Another run is played by a child process (fork) that starts its own
// session on the same file; times are set with touch -d, never waited for.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "data/data_fixture.h"
#include "platform/headless.h"
#include "platform/os_hold.h"
#include "platform/ui_session.h"
#include "shell/context.h"
#include "shell/messages/assertion.h"
#include "shell/session_state.h"

namespace vtl::shell {
namespace {

namespace fs = std::filesystem;

class SessionStateTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kApName, core::strval_of("VT01")), 0);
        platform::headless_layer().set_box_sink(
            [this](std::string_view caption, std::string_view text) { boxes_.push_back(std::string(caption) + ": " + std::string(text)); });
        // No script: a question nobody can answer.
        ASSERT_FALSE(platform::action_script().parse("", "none"));
    }
    void TearDown() override {
        session_state(session_stage::kEnd);
        shell_context().session_observer = false;
        platform::headless_layer().set_box_sink(nullptr);
        platform::ui_session_stop();
        DataTest::TearDown();
    }
    std::string state() const { return dir.exists("VTFSTAT.DAT") ? dir.read("VTFSTAT.DAT") : "absent"; }
    void touch(const std::string& when) const {
        ASSERT_EQ(std::system(("touch -d '" + when + "' '" + dir.os("VTFSTAT.DAT") + "'").c_str()), 0);
    }
    // Another run: a child process that starts its session here (with the
    // script given), reports the answer through `report` and then waits for
    // a byte on `go` before it ends its session (or ends at once when `go`
    // is -1). Answers the child's id.
    pid_t other_run(const std::string& script, int report, int go) {
        const pid_t child = ::fork();
        if (child == 0) {
            (void)platform::action_script().parse(script, "other");
            const unsigned char started = static_cast<unsigned char>(session_state(session_stage::kStart));
            (void)::write(report, &started, 1);
            char c;
            if (go >= 0) (void)::read(go, &c, 1);
            const unsigned char ended = static_cast<unsigned char>(session_state(session_stage::kEnd));
            (void)::write(report, &ended, 1);
            ::_exit(0);
        }
        return child;
    }
    std::vector<std::string> boxes_;
};

TEST_F(SessionStateTest, AFirstStartWritesOneAndTheCleanEndZero) {
    ASSERT_EQ(session_state(session_stage::kStart), 0);
    EXPECT_EQ(state(), "1");
    EXPECT_EQ(session_state(session_stage::kCheck), 0);
    EXPECT_EQ(session_state(session_stage::kEnd), 0);
    EXPECT_EQ(state(), "0");
    EXPECT_TRUE(boxes_.empty());
    // Ended, the run checks nothing any more and writes nothing again.
    EXPECT_EQ(session_state(session_stage::kCheck), 0);
}

TEST_F(SessionStateTest, AnyChangeOfTheFileByAnotherFailsTheNextCommandWith139) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"an earlier time", [this] { touch("2020-01-01 10:00:00"); }},
        {"a later day at the same time of day", [this] {
             const platform::OsStamp now = platform::os_stamp(dir.os("VTFSTAT.DAT"));
             const std::int64_t day = 86400LL * 1000000000;
             touch("@" + std::to_string((now.written_ns + day) / 1000000000) + "." +
                   std::to_string((now.written_ns + day) % 1000000000));
         }},
        {"removed", [this] { fs::remove(dir.os("VTFSTAT.DAT")); }},
        {"replaced by a file with the same byte and time", [this] {
             const platform::OsStamp now = platform::os_stamp(dir.os("VTFSTAT.DAT"));
             dir.make_file("nuevo", "1");
             fs::rename(dir.os("nuevo"), dir.os("VTFSTAT.DAT"));
             touch("@" + std::to_string(now.written_ns / 1000000000) + "." + std::to_string(now.written_ns % 1000000000));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.os("VTFSTAT.DAT"));
        ASSERT_EQ(session_state(session_stage::kStart), 0);
        c.change();
        EXPECT_EQ(session_state(session_stage::kCheck), kSessionTakenOver);
        EXPECT_EQ(error_text(), "VTFSTAT.DAT");
        // It stays refused: nothing this run does makes the file its own again.
        EXPECT_EQ(session_state(session_stage::kCheck), kSessionTakenOver);
        session_state(session_stage::kEnd);
    }
}

TEST_F(SessionStateTest, ALivingRunIsTakenOverWithoutAQuestionAndTheLastOneOutWritesZero) {
    ASSERT_EQ(session_state(session_stage::kStart), 0);
    int report[2], go[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(go), 0);
    // Asked, the other run would refuse (122): it is not asked.
    const pid_t other = other_run("answer N\n", report[1], go[0]);
    unsigned char started = 0xFF;
    ASSERT_EQ(::read(report[0], &started, 1), 1);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(session_state(session_stage::kCheck), kSessionTakenOver);
    // The run taken over ends first: the other still works, the file stays "1".
    session_state(session_stage::kEnd);
    EXPECT_EQ(state(), "1");
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    unsigned char ended = 0xFF;
    ASSERT_EQ(::read(report[0], &ended, 1), 1);
    EXPECT_EQ(ended, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(state(), "0");
    for (int fd : {report[0], report[1], go[0], go[1]}) ::close(fd);
}

TEST_F(SessionStateTest, TheTakerEndingFirstLeavesOneForTheRunStillWorking) {
    ASSERT_EQ(session_state(session_stage::kStart), 0);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t other = other_run("", report[1], -1);
    unsigned char answers[2] = {0xFF, 0xFF};
    ASSERT_EQ(::read(report[0], &answers[0], 1), 1);
    ASSERT_EQ(::read(report[0], &answers[1], 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(state(), "1");
    EXPECT_EQ(session_state(session_stage::kCheck), kSessionTakenOver);
    ASSERT_EQ(session_state(session_stage::kEnd), 0);
    EXPECT_EQ(state(), "0");
    ::close(report[0]);
    ::close(report[1]);
}

TEST_F(SessionStateTest, AOneNoRunHoldsAsksAndNoTouchesNothing) {
    dir.make_file("VTFSTAT.DAT", "1");
    touch("2021-06-01 08:00:00");
    const platform::OsStamp before = platform::os_stamp(dir.os("VTFSTAT.DAT"));
    ASSERT_FALSE(platform::action_script().parse("answer N\n", "t.script"));
    EXPECT_EQ(session_state(session_stage::kStart), core::err::kCancelled);
    EXPECT_EQ(platform::os_stamp(dir.os("VTFSTAT.DAT")), before);
    EXPECT_EQ(state(), "1");
    // Refused, the run holds nothing and marks nothing at its end.
    EXPECT_EQ(session_state(session_stage::kEnd), 0);
    EXPECT_EQ(state(), "1");
}

TEST_F(SessionStateTest, TheConsoleNeitherAsksNorWrites) {
    dir.make_file("VTFSTAT.DAT", "1");
    session_state_observe_only();
    ASSERT_FALSE(platform::action_script().parse("answer N\n", "t.script"));
    EXPECT_EQ(session_state(session_stage::kStart), 0);
    EXPECT_EQ(session_state(session_stage::kCheck), 0);
    EXPECT_EQ(session_state(session_stage::kEnd), 0);
    EXPECT_EQ(state(), "1");
    fs::remove(dir.os("VTFSTAT.DAT"));
    EXPECT_EQ(session_state(session_stage::kStart), 0);
    EXPECT_EQ(state(), "absent");
}

TEST_F(SessionStateTest, ABrokenAssertionEndsTheRunWith141AndLeavesTheSessionInterrupted) {
    ASSERT_EQ(session_state(session_stage::kStart), 0);
    EXPECT_EXIT(assert_true(false, "MantAction"), ::testing::ExitedWithCode(141), "Interno");
    EXPECT_EQ(state(), "1");
    EXPECT_NE(dir.read("assertions.log").find("\r\nMantAction\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vtl::shell
