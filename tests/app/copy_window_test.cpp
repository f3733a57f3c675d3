// The backup and restore windows as a user runs them, headless with an
// action script: a set whose manifest agrees with sha256sum and stat, a
// damaged customers file restored byte for byte (also at 100,000 records),
// and bad choices that change nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;
using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// The stream is a temporary, so it is flushed and closed before the call returns; any earlier
// contents are replaced.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs ventalio with the window command and a script of lines.
RunResult run_copy(const ScratchFolder& shop, const std::string& mode, const std::string& script) {
    // The script is rewritten on each call, so only the current case's lines are read. As the
    // tests use them, mode 0 makes a backup and mode 1 restores. Standard error and the status are
    // collected.
    write_file(shop.path() + "/copia.script", script);
    return vtl::test::run_program("ventalio", "\"/RUN:'Copy " + mode + "'\"", shop.path(), Collect::Err, "",
                                  "VENTALIO_SCRIPT=copia.script");
}

// Returns every entry of the folder, in directory order, with no sorting. Callers only count the
// entries or take the first when there is exactly one.
std::vector<std::string> sets_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    return out;
}

// Each FILE line of the manifest as "size digest path", beside what stat
// and sha256sum say of the file.
void expect_manifest_matches(const std::string& set) {
    std::istringstream lines(read_file(set + "/MANIFEST.TXT"));
    std::string line;
    int files = 0;
    while (std::getline(lines, line)) {
        // Only lines starting with FILE describe files; all other lines are skipped.
        if (line.rfind("FILE ", 0) != 0) continue;
        ++files;
        std::istringstream fields(line.substr(5));
        std::string size, digest, path;
        fields >> size >> digest >> path;
        // getline splits at LF only, so a CR ending a manifest line would otherwise stay on the
        // path.
        if (!path.empty() && path.back() == '\r') path.pop_back();
        const std::string file = set + "/" + path;
        EXPECT_EQ(size, std::to_string(fs::file_size(file))) << path;
        // sha256sum prints the 64 hex digits of the digest first; reading exactly 64 bytes takes
        // just those digits.
        FILE* p = popen(("sha256sum '" + file + "'").c_str(), "r");
        ASSERT_NE(p, nullptr);
        char out[65] = {};
        ASSERT_EQ(std::fread(out, 1, 64, p), 64u);
        pclose(p);
        EXPECT_EQ(digest, std::string(out, 64)) << path;
    }
    EXPECT_EQ(files, 2);  // the customers' pair: no other declared file has data
}

void damage(const std::string& path) {
    std::string bytes = read_file(path);
    // Flips one bit of the byte a third of the way in, for example byte 100 of a 300-byte file.
    // The size stays the same, so only the content differs.
    bytes[bytes.size() / 3] ^= 0x20;
    write_file(path, bytes);
}

// Backs up, damages the customers' data file and restores it from the set.
void backup_damage_restore(const ScratchFolder& shop) {
    fs::create_directory(shop.path() + "/bk");
    // bk is empty beforehand, so the backup must leave exactly one set.
    const RunResult backup = run_copy(shop, "0", "file bk\n");
    ASSERT_EQ(backup.status, 0) << backup.text;
    EXPECT_NE(backup.text.find("Proceso Completado Satisfactoriamente"), std::string::npos) << backup.text;
    const std::vector<std::string> sets = sets_in(shop.path() + "/bk");
    ASSERT_EQ(sets.size(), 1u);
    const std::string set = shop.path() + "/bk/" + sets[0];
    expect_manifest_matches(set);

    damage(shop.path() + "/clientes.FD");
    // Only the data file is named, yet the index must also come back from the set.
    const RunResult restore = run_copy(shop, "1", "file bk/" + sets[0] + "/clientes.FD\n");
    ASSERT_EQ(restore.status, 0) << restore.text;
    EXPECT_EQ(read_file(shop.path() + "/clientes.FD"), read_file(set + "/clientes.FD"));
    EXPECT_EQ(read_file(shop.path() + "/clientes.DIR"), read_file(set + "/clientes.DIR"));
}

TEST(CopyWindow, ABackupSetRestoresADamagedFileByteForByte) {
    const ScratchFolder shop("vtl_copy_small_", Contents::TestShop);
    backup_damage_restore(shop);
}

TEST(CopyWindow, AHundredThousandCustomersGoAndComeBackWhole) {
    const ScratchFolder shop("vtl_copy_large_", Contents::TestShop);
    // 100,000 customers of 77 bytes; the console's read-write open builds
    // their index.
    std::string data;
    // The records are built in memory and written to disk in one go.
    data.reserve(100000 * 77);
    // The fields take 6 + 30 + 12 + 20 + 9 = 77 characters. The 78th byte holds snprintf's
    // terminator, which append leaves out. Codes run from 000001 to 100000, all six digits wide.
    char record[78];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(record, sizeof record, "%06d%-30s%-12s%-20s%-9s", i + 1, ("Cliente " + std::to_string(i)).c_str(),
                      "B00000000", "Huesca", "974000000");
        data.append(record, 77);
    }
    write_file(shop.path() + "/clientes.FD", data);
    // Without the index, the console's read-write open has to build it.
    fs::remove(shop.path() + "/clientes.DIR");
    const RunResult opened =
        vtl::test::run_program("ventalio-console", "-e \"FILESEL('clientes')\"", shop.path(), Collect::Out);
    ASSERT_EQ(opened.status, 0);
    // The rebuilt index is 8 + 8 × 100,000 = 800,008 bytes: eight bytes per record beyond the
    // first eight.
    ASSERT_EQ(fs::file_size(shop.path() + "/clientes.DIR"), 8u + 4u * 2u * 100000u);
    backup_damage_restore(shop);
}

TEST(CopyWindow, BadChoicesChangeNothing) {
    const ScratchFolder shop("vtl_copy_bad_", Contents::TestShop);
    fs::create_directory(shop.path() + "/bk");
    ASSERT_EQ(run_copy(shop, "0", "file bk\n").status, 0);
    const std::string set = "bk/" + sets_in(shop.path() + "/bk")[0];
    const std::string data = read_file(shop.path() + "/clientes.FD");
    const std::string index = read_file(shop.path() + "/clientes.DIR");
    // The set's copy is damaged so that restoring from it must be refused.
    damage(shop.path() + "/" + set + "/clientes.FD");
    // A copy of the data that sits outside any set.
    fs::copy_file(shop.path() + "/clientes.FD", shop.path() + "/otro.FD");
    struct Case {
        const char* mode;
        std::string script;
        int status;
        std::string says;
    };
    // A missing path gives 164 in either mode and is shown with a backslash. A file outside a set
    // gives 163, and the damaged set file gives 131. A script line with no path cancels with
    // status 0.
    const Case cases[] = {
        {"0", "file nada/aqui\n", 164, "nada\\aqui"},
        {"1", "file nada/aqui\n", 164, "nada\\aqui"},
        {"1", "file otro.FD\n", 163, "otro.FD"},
        {"1", "file " + set + "/clientes.FD\n", 131, "clientes.FD"},
        {"1", "file\n", 0, "Cancelado por el usuario"},
    };
    // After each case the shop's pair is unchanged, and the folder named in the script never
    // appears.
    for (const Case& c : cases) {
        const RunResult r = run_copy(shop, c.mode, c.script);
        EXPECT_EQ(r.status, c.status) << c.script << r.text;
        EXPECT_NE(r.text.find(c.says), std::string::npos) << c.script << r.text;
        EXPECT_EQ(read_file(shop.path() + "/clientes.FD"), data);
        EXPECT_EQ(read_file(shop.path() + "/clientes.DIR"), index);
        EXPECT_FALSE(fs::exists(shop.path() + "/nada"));
    }
    // No case added a set to bk.
    EXPECT_EQ(sets_in(shop.path() + "/bk").size(), 1u);
}

TEST(CopyWindow, AFolderThatRefusesTheFirstCreateIs175AndGetsNothing) {
    // Even the superuser is refused when the failure switch fails the Nth
    // open: N is the backup's first create in the folder when the answer
    // is 175 naming the folder (earlier opens fail other things).
    const ScratchFolder shop("vtl_copy_refused_", Contents::TestShop);
    fs::create_directory(shop.path() + "/bk");
    write_file(shop.path() + "/copia.script", "file bk\n");
    bool refused = false;
    // Tries failing the Nth open, from 1 up to 200, until one run gives 175 and names bk.
    for (int n = 1; n <= 200 && !refused; ++n) {
        // Each attempt starts with an empty bk, so a set made by an earlier attempt cannot hide a
        // refusal.
        fs::remove_all(shop.path() + "/bk");
        fs::create_directory(shop.path() + "/bk");
        const RunResult r = vtl::test::run_program("ventalio", "\"/RUN:'Copy 0'\"", shop.path(), Collect::Err, "",
                                                   "VENTALIO_SCRIPT=copia.script VENTALIO_FAULT=open:" + std::to_string(n));
        refused = r.status == 175 && r.text.find("Permiso denegado(DataFile): bk") != std::string::npos;
    }
    ASSERT_TRUE(refused);
    // The refused backup left nothing in bk.
    EXPECT_TRUE(sets_in(shop.path() + "/bk").empty());
}

TEST(CopyWindow, AFileAConsoleHoldsOpenIsNotRestored) {
    const ScratchFolder shop("vtl_copy_held_", Contents::TestShop);
    fs::create_directory(shop.path() + "/bk");
    ASSERT_EQ(run_copy(shop, "0", "file bk\n").status, 0);
    const std::string set = "bk/" + sets_in(shop.path() + "/bk")[0];
    damage(shop.path() + "/clientes.FD");
    const std::string damaged = read_file(shop.path() + "/clientes.FD");

    // A console opens the customers for writing, answers, and waits on its input.
    int in[2], out[2];
    // The in pipe carries the test's lines to the console, and the out pipe carries its answers
    // back.
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t console = ::fork();
    // In the child, the pipe ends become standard input and output, and the unused ends are
    // closed. If the folder or the program cannot be reached, the child ends with 127.
    if (console == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[1]);
        ::close(out[0]);
        if (::chdir(shop.path().c_str()) != 0) ::_exit(127);
        const std::string binary = std::string(VENTALIO_BIN_DIR) + "/ventalio-console";
        ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const std::string open = "FILESEL('clientes')\n";
    ASSERT_EQ(::write(in[1], open.data(), open.size()), static_cast<ssize_t>(open.size()));
    char answered = 0;
    // Blocks until the console's answer starts, so the restore below runs only once the file is
    // held open.
    ASSERT_EQ(::read(out[0], &answered, 1), 1);  // its answer's line: the file is open
    const RunResult r = run_copy(shop, "1", "file " + set + "/clientes.FD\n");
    ::close(in[1]);
    ::close(out[0]);
    ::waitpid(console, nullptr, 0);
    // Closing in gives the console end of input, so it exits and waitpid returns. The restore is
    // refused with 175 naming the file, and the damaged bytes remain.
    EXPECT_EQ(r.status, 175) << r.text;
    EXPECT_NE(r.text.find("clientes.FD"), std::string::npos) << r.text;
    EXPECT_EQ(read_file(shop.path() + "/clientes.FD"), damaged);
}

}  // namespace
