// ventalio-console and ventalio over the test shop's record files: what the
// functions print, the lock file of an exclusive open and a second program
// refused while the first holds it, the open sets a procedure leaves, and
// data and index files that reading never changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/run_program.h"

namespace {

using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

RunResult run_console(const std::string& args, const std::string& folder) {
    return vtl::test::run_program("ventalio-console", args, folder, Collect::Out);
}

// The customers' data and index as they are now.
struct Snapshot {
    explicit Snapshot(const std::string& folder)
        : data(read_file(folder + "/clientes.FD")), index(read_file(folder + "/clientes.DIR")) {}
    bool operator==(const Snapshot&) const = default;
    std::string data, index;
};

TEST(ConsoleRecords, ReadingPrintsStatusesAndChangesNoByte) {
    const ScratchFolder shop("vtl_console_read_", Contents::TestShop);
    const Snapshot before(shop.path());
    const RunResult r = run_console(
        "-e \"FILESEL('clientes')\" -e \"FN#FLEN('clientes')\" -e \"FILEFIND('ZZZZ')\" -e clientes", shop.path());
    // 0 opened, four records, 2 past the end, and the file's number.
    EXPECT_EQ(r.text, "\n4\n2\n1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Snapshot(shop.path()), before);
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.lock"));
}

TEST(ConsoleRecords, EveryFileNamesItsNumber) {
    const ScratchFolder shop("vtl_console_vars_", Contents::TestShop);
    const RunResult r = run_console("-e clientes -e articulos -e facturas -e lineas -e 'lineas+1'", shop.path());
    EXPECT_EQ(r.text, "1\n2\n3\n4\n5\n");
}

TEST(ConsoleRecords, AnExclusiveOpenHoldsItsLockUntilTheEnd) {
    const ScratchFolder shop("vtl_console_lock_", Contents::TestShop);
    const Snapshot before(shop.path());
    const RunResult r = run_console(
        "-e \"FILESEL('clientes;2')\" -e \"FN#FLEN('clientes.lock')\" -e \"READ\\$('clientes.lock')\"", shop.path());
    EXPECT_EQ(r.text, "\n1\n \n");   // the lock file holds one blank
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.lock"));
    EXPECT_EQ(Snapshot(shop.path()), before);
}

// A console that reads its expressions from a pipe, in the shop's folder.
class HeldConsole {
public:
    explicit HeldConsole(const std::string& folder) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(in[1]);
            ::close(out[0]);
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            const std::string binary = std::string(VENTALIO_BIN_DIR) + "/ventalio-console";
            ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = ::fdopen(out[0], "r");
    }
    ~HeldConsole() { finish(); }

    // Sends one expression and waits for its line.
    std::string ask(const std::string& expression) {
        const std::string line = expression + "\n";
        if (to_ < 0 || from_ == nullptr || ::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return "(no console)";
        std::string answer;
        for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_)) answer.push_back(static_cast<char>(c));
        return answer;
    }
    // Kills it as a crash or an impatient user would (SIGKILL): nothing of
    // it runs any more.
    void kill_now() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        finish();
    }
    // Ends its input and waits for it to end; its exit status.
    int finish() {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
        int status = -1;
        if (pid_ > 0) {
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (from_ != nullptr) std::fclose(from_);
        from_ = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    FILE* from_ = nullptr;
};

TEST(ConsoleRecords, ASecondExclusiveOpenIsRefusedWhileTheFirstHoldsTheLock) {
    const ScratchFolder shop("vtl_console_second_", Contents::TestShop);
    const Snapshot before(shop.path());
    HeldConsole first(shop.path());
    ASSERT_EQ(first.ask("FILESEL('clientes;2')"), "");
    ASSERT_TRUE(std::filesystem::exists(shop.path() + "/clientes.lock"));

    const RunResult second = run_console("-e \"FILESEL('clientes;2')\"", shop.path());
    EXPECT_EQ(second.text.rfind("error 175: ", 0), 0u) << second.text;
    EXPECT_NE(second.text.find("clientes.lock"), std::string::npos) << second.text;
    EXPECT_EQ(second.status, 175);
    EXPECT_EQ(read_file(shop.path() + "/clientes.lock"), " ");

    EXPECT_EQ(first.ask("FN#FLEN('clientes')"), "4");
    EXPECT_EQ(first.finish(), 0);
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.lock"));
    EXPECT_EQ(Snapshot(shop.path()), before);
}

// Inserts customer C050 through the test shop's self-relation.
constexpr const char* kInsertC050 =
    "-e \"FILESEL('clientes')\" -e \"CODIGO{clientes}='C050'\" -e \"NOMBRE{clientes}='EVA'\" -e \"K\\$='~'\" "
    "-e \"FILEREL(1;1;1;4)\"";

TEST(ConsoleRecords, AFailedRecordWriteIsReportedAndLeavesBothFilesAsTheyWere) {
    const ScratchFolder shop("vtl_console_fault_", Contents::TestShop);
    const Snapshot before(shop.path());
    // The first write to a file the console makes is the record's.
    ::setenv("VENTALIO_FAULT", "write:1", 1);
    const RunResult r = run_console(kInsertC050, shop.path());
    ::unsetenv("VENTALIO_FAULT");
    const std::size_t last = r.text.rfind('\n', r.text.size() - 2);
    const std::string last_line = r.text.substr(last == std::string::npos ? 0 : last + 1);
    EXPECT_EQ(last_line.rfind("error 137: ", 0), 0u) << r.text;
    EXPECT_NE(last_line.find("clientes.FD"), std::string::npos) << r.text;
    EXPECT_EQ(Snapshot(shop.path()), before);
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.DRT"));
    // Without the switch the same insert is made.
    const RunResult made = run_console(kInsertC050, shop.path());
    EXPECT_EQ(made.status, 0) << made.text;
    EXPECT_NE(read_file(shop.path() + "/clientes.FD").find("C050  EVA"), std::string::npos);
}

TEST(ConsoleRecords, ASecondWriterIsRefusedWhileAConsoleHoldsTheFile) {
    const ScratchFolder shop("vtl_console_writer_", Contents::TestShop);
    const Snapshot before(shop.path());
    HeldConsole first(shop.path());
    ASSERT_EQ(first.ask("FILESEL('clientes')"), "");
    const RunResult second = run_console("-e \"FILESEL('clientes')\"", shop.path());
    EXPECT_EQ(second.text.rfind("error 175: ", 0), 0u) << second.text;
    EXPECT_NE(second.text.find("clientes.FD"), std::string::npos) << second.text;
    EXPECT_EQ(second.status, 175);
    // Readers are let in.
    const RunResult reader = run_console("-e \"FILESEL('clientes;1')\" -e \"FN#FLEN('clientes')\"", shop.path());
    EXPECT_EQ(reader.text, "\n4\n");
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(Snapshot(shop.path()), before);
}

TEST(ConsoleRecords, AfterAKilledConsoleANewExclusiveOpenSucceeds) {
    const ScratchFolder shop("vtl_console_killed_", Contents::TestShop);
    HeldConsole first(shop.path());
    ASSERT_EQ(first.ask("FILESEL('clientes;2')"), "");
    first.ask("CODIGO{clientes}='C060'");
    first.ask("K$='~'");
    ASSERT_EQ(first.ask("FILEREL(1;1;1;4)"), "");
    first.kill_now();
    // The record it was told was written is on the disk; the lock file and
    // the mark of a change stay behind.
    EXPECT_NE(read_file(shop.path() + "/clientes.FD").find("C060"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shop.path() + "/clientes.lock"));
    EXPECT_TRUE(std::filesystem::exists(shop.path() + "/clientes.DRT"));
    // Its owner is gone: the lock is taken over, and the pair, repaired,
    // counts the new customer.
    const RunResult next =
        run_console("-e \"FILESEL('clientes;2')\" -e \"FN#FLEN('clientes')\" -e \"FILEFIND('C060')\"", shop.path());
    EXPECT_EQ(next.text, "\n5\n\n");
    EXPECT_EQ(next.status, 0);
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.lock"));
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.DRT"));
    // Both files agree: a reader finds the same.
    const RunResult reader =
        run_console("-e \"FILESEL('clientes;1')\" -e \"FN#FLEN('clientes')\" -e \"FILEFIND('C060')\"", shop.path());
    EXPECT_EQ(reader.text, "\n5\n\n");
}

TEST(ConsoleRecords, AProcedureRunRestoresTheOpenSetsItLeft) {
    const ScratchFolder shop("vtl_console_proc_sets_", Contents::TestShop);
    std::ofstream(shop.path() + "/SEL.PDC", std::ios::binary) << "FILESEL('articulos;2')\r\nEND\r\n";
    const RunResult r = run_console(
        "-e \"FILESEL('clientes')\" -p SEL.PDC -e \"FN#FLEN('articulos')\" -e \"FN#FLEN('clientes')\"", shop.path());
    EXPECT_EQ(r.text, "\nerror 169: Error FILENOTINIT(DataFile): articulos | FN#FLEN('articulos')\n4\n");
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/articulos.lock"));
}

TEST(Ventalio, TheFilesASessionLeftOpenAreClosedAtItsEnd) {
    const ScratchFolder shop("vtl_ventalio_close_", Contents::TestShop);
    const Snapshot before(shop.path());
    const RunResult r = vtl::test::run_program(
        "ventalio", "\"/RUN:'ExpEval FILESEL(\\\"clientes;2\\\")'\"", shop.path(), Collect::Err);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_FALSE(std::filesystem::exists(shop.path() + "/clientes.lock"));
    EXPECT_EQ(Snapshot(shop.path()), before);
}

}  // namespace
