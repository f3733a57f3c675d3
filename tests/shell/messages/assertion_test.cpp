// A broken invariant ends the process at once with 141, its tag framed in
// assertions.log; a held one does nothing at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/core_fixture.h"
#include "platform/temp_folder.h"
#include "shell/messages/assertion.h"

namespace vtl::shell {
namespace {

class AssertionTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // getcwd with a null buffer allocates, hence the free. The saved folder is restored in
        // TearDown, because the test moves into dir_ and the log is looked for there.
        char* cwd = ::getcwd(nullptr, 0);
        old_ = cwd != nullptr ? cwd : "";
        ::free(cwd);
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override {
        (void)::chdir(old_.c_str());
        CoreTest::TearDown();
    }
    test::TempFolder dir_;
    std::string old_;
};

TEST_F(AssertionTest, AHeldConditionWritesNothing) {
    assert_true(true, "MantWindow");
    EXPECT_FALSE(dir_.exists(kAssertionLog));
}

TEST_F(AssertionTest, ABrokenOneEndsTheProcessWith141AndLogsItsTagFramed) {
    // EXPECT_EXIT runs the call in a child process whose stderr must match "Interno". The log the
    // child writes stays in dir_, where the parent reads it next.
    EXPECT_EXIT(assert_true(false, "ScreenActionWinDefault"), ::testing::ExitedWithCode(141), "Interno");
    const std::string log = dir_.read(kAssertionLog);
    // Framed like an error log entry: 29 asterisks and a line break, then the date header.
    EXPECT_EQ(log.rfind("*****************************\r\n Date:", 0), 0u);
    EXPECT_NE(log.find(" - User:0\r\nScreenActionWinDefault\r\n**********************\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vtl::shell
