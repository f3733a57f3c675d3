/*
 * Checks the error log. log_entry frames a text with a row of asterisks, a date, time and user
 * line, and a closing row. log_write appends entries to the file named by the kErrorLog setting or
 * to a given path; a path it cannot open returns 164 and leaves that path as the error text. Once
 * error_log_attach_headless is called, the boxes of error_show go into the log too. Entries from
 * two processes writing at once must not interleave, and with no setting the name comes from the
 * application name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "platform/os_path.h"
#include "shell/messages/error_log.h"
#include "shell/messages/error_report.h"

namespace vtl::shell {
namespace {

namespace fs = std::filesystem;

class ErrorLogTest : public test::CoreTest {
protected:
    void SetUp() override {
        test::CoreTest::SetUp();
        // A folder per process id keeps parallel runs apart. The space in the log name checks that
        // a path containing spaces still works.
        dir_ = fs::temp_directory_path() / ("vtl_log_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        log_ = dir_ / "shop log.txt";
        core::env_set(core::env::kEnvVar, core::env::kErrorLog,
                      core::strval_of(platform::runtime_path_from_os(log_.string())));
    }
    void TearDown() override {
        fs::remove_all(dir_);
        test::CoreTest::TearDown();
    }
    std::string read_log() const {
        std::ifstream in(log_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
    fs::path log_;
};

TEST(ErrorLogEntry, FramesTheTextWithDateTimeAndUser) {
    EXPECT_EQ(log_entry("Error X", "12-12-2026", "16:05:09"),
              "*****************************\r\n Date:12-12-2026 - Time:16:05:09 - User:0\r\n"
              "Error X\r\n**********************\r\n\r\n");
}

TEST_F(ErrorLogTest, EntriesAreAppendedToTheLogNamedInTheSettings) {
    ASSERT_EQ(log_write("primero", {}), 0);
    ASSERT_EQ(log_write("segundo", {}), 0);
    const std::string log = read_log();
    const auto first = log.find("\r\nprimero\r\n");
    const auto second = log.find("\r\nsegundo\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(log.rfind("*****************************\r\n Date:", 0), 0u);
    // Date in the long form DD-MM-YYYY and time HH:MM:SS.
    const std::string header = log.substr(31, log.find("\r\n", 31) - 31);
    EXPECT_EQ(header.size(), std::string(" Date:12-12-2026 - Time:16:05:09 - User:0").size()) << header;
    EXPECT_EQ(header[8], '-');
    EXPECT_EQ(header[11], '-');
}

TEST_F(ErrorLogTest, AnUnopenableLogIs164WithItsName) {
    const std::string bad = platform::runtime_path_from_os((dir_ / "missing" / "x" / "log.txt").string());
    // The parent folders do not exist, so opening fails with 164 and the error text holds the path
    // as given.
    EXPECT_EQ(log_write("texto", bad), 164);
    EXPECT_EQ(std::string(core::env_get(core::env::kEnvVar, core::env::kErrorText).view()), bad);
}

TEST_F(ErrorLogTest, HeadlessBoxesAreLoggedToo) {
    // After this, error_show's box is written to the log as well. stderr is captured only to keep
    // the run quiet.
    error_log_attach_headless();
    ::testing::internal::CaptureStderr();
    error_show(147);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(read_log().find("Alerta de Mensaje Fatal\r\nError SINTAXERROR"), std::string::npos) << read_log();
}

TEST_F(ErrorLogTest, EntriesOfTwoProcessesWritingAtOnceNeverMix) {
    constexpr int kEntries = 200;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        // Two children each append 200 entries of 3000 copies of one letter, 'a' or 'b', and end
        // with _exit.
        children[c] = ::fork();
        if (children[c] == 0) {
            const std::string text(3000, static_cast<char>('a' + c));
            for (int i = 0; i < kEntries; ++i) log_write(text, {});
            ::_exit(0);
        }
    }
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    // Every entry is whole: its frame, then one text of one letter.
    const std::string log = read_log();
    int whole = 0;
    // Walks entry by entry: a 31-byte opening row, a header up to its line break, 3000 identical
    // letters, then exactly 28 closing bytes (line break, 22 asterisks, two line breaks). Any
    // interleaving breaks one of the three checks.
    for (std::size_t at = 0; at < log.size(); ++whole) {
        ASSERT_EQ(log.compare(at, 31, "*****************************\r\n"), 0) << at;
        const std::size_t text = log.find("\r\n", at + 31) + 2;
        ASSERT_EQ(log.find_first_not_of(log[text], text), text + 3000) << at;
        ASSERT_EQ(log.compare(text + 3000, 28, "\r\n**********************\r\n\r\n"), 0) << at;
        at = text + 3000 + 28;
    }
    // Both children's 200 entries must all be there: 400 whole entries.
    EXPECT_EQ(whole, 2 * kEntries);
}

TEST_F(ErrorLogTest, DefaultNameIsThePrefixAndLogTxt) {
    // An empty kErrorLog makes error_log_name fall back to a name built from the application name
    // set next.
    core::env_set(core::env::kEnvVar, core::env::kErrorLog, core::strval_empty());
    core::env_set(0, core::env::kApName, core::strval_of("VTLAPL00:ZarozErevu"));
    EXPECT_EQ(error_log_name(), "VTlog.txt");
}

}  // namespace
}  // namespace vtl::shell
