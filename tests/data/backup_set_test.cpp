// Backup sets: complete with a manifest that tells the truth, never over
// an earlier set, with every path inside the set, refused whole when a
// folder or a pair cannot be had, and incremental by hard links.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "data/backup_fixture.h"
#include "data/context.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/lock_file.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {
namespace {

using test::BackupTest;

// Because the clock is held, the set's folder name is known in advance. The declared file lineas
// has no data file, so the set holds nothing of it and the backup does not create one.
TEST_F(BackupTest, ASetHoldsEveryPairWithAManifestThatMatchesIt) {
    const std::string set = backup();
    EXPECT_EQ(set, "bk/VT_20261213_070512");
    EXPECT_EQ(entries("bk"), std::vector<std::string>{"VT_20261213_070512"});
    EXPECT_EQ(set_problem(set), "");
    // lineas has no data file: nothing of it in the set, nothing made for it.
    EXPECT_EQ(entries(set), (std::vector<std::string>{"MANIFEST.TXT", "clientes.DIR", "clientes.FD"}));
    EXPECT_FALSE(dir.exists("lineas.FD"));
    EXPECT_EQ(dir.read(set + "/clientes.FD"), dir.read("clientes.FD"));
    EXPECT_EQ(dir.read(set + "/clientes.DIR"), dir.read("clientes.DIR"));
    const std::string manifest = dir.read(set + "/MANIFEST.TXT");
    // Only the fixed header lines at the start of the manifest are compared; set_problem checks
    // the rest against the files.
    EXPECT_EQ(manifest.substr(0, 53), "VENTALIO BACKUP SET\r\nAPP VT\r\nDATE 20261213\r\nTIME 0705");
}

// Both backups fall in the same held second, so the second set gets a "_2" suffix instead of
// replacing the first, which keeps its bytes.
TEST_F(BackupTest, TwoBackupsInOneSecondMakeTwoSetsAndTheFirstStaysAsItWas) {
    const std::string first = backup();
    const std::string before = dir.read(first + "/clientes.FD");
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000040", "Luis", "Soria")), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
    const std::string second = backup();
    EXPECT_EQ(second, "bk/VT_20261213_070512_2");
    EXPECT_EQ(dir.read(first + "/clientes.FD"), before);
    EXPECT_EQ(dir.read(second + "/clientes.FD"), dir.read("clientes.FD"));
    // backup_sets lists the sets by name, with the suffixed one after its base name.
    EXPECT_EQ(backup_sets(dir.runtime("bk")), (std::vector<std::string>{"VT_20261213_070512", "VT_20261213_070512_2"}));
}

// backup_path_in_set removes drive letters, leading backslash roots and "." and ".." segments. A
// path under the current folder becomes relative to it, so every path stays inside the set.
TEST_F(BackupTest, PathsLoseDrivesRootsAndParentsInsideTheSet) {
    const std::string cwd = platform::os_current_dir();
    const struct {
        std::string path;
        const char* inside;
    } cases[] = {
        {"clientes.FD", "clientes.FD"},
        {"..\\datos\\clientes.FD", "datos\\clientes.FD"},
        {"C:\\tienda\\clientes.FD", "tienda\\clientes.FD"},
        {"\\srv\\tienda\\.\\x.FD", "srv\\tienda\\x.FD"},
        {cwd + "\\sub\\x.DIR", "sub\\x.DIR"},
    };
    for (const auto& c : cases) EXPECT_EQ(backup_path_in_set(c.path), c.inside) << c.path;
}

TEST_F(BackupTest, DeclaredFoldersOutsideTheCurrentOneLandInsideTheSet) {
    // The shop runs in "tienda"; its files are in "..\datos" and on drive C.
    dir.make_dir("tienda");
    dir.make_dir("datos");
    dir.make_dir("c/tienda");
    ::setenv("VENTALIO_DRIVE_C", dir.os("c").c_str(), 1);
    // Working from "tienda" makes "..\datos" resolve to the datos folder beside it, and the
    // environment variable set above maps drive C to the folder "c".
    ASSERT_EQ(::chdir(dir.os("tienda").c_str()), 0);
    declarations_clear();
    ASSERT_EQ(declare_file(1, core::strval_of("clientes"), core::strval_of("..\\datos")), 0);
    ASSERT_EQ(declare_field(core::strval_of("CODIGO"), 6, 'A'), 0);
    ASSERT_EQ(declare_file(2, core::strval_of("lineas"), core::strval_of("C:\\tienda")), 0);
    ASSERT_EQ(declare_field(core::strval_of("DOC"), 6, 'A'), 0);
    dir.make_file("datos/clientes.FD", "000001");
    dir.make_file("c/tienda/lineas.FD", "000002");
    BackupReport report;
    ASSERT_EQ(backup_take(dir.runtime("bk"), nullptr, report), 0) << error_text();
    ::unsetenv("VENTALIO_DRIVE_C");
    // report.set is a backslash path, and its last part is the set's folder name.
    const std::string set = "bk/" + report.set.substr(report.set.find_last_of('\\') + 1);
    EXPECT_EQ(dir.read(set + "/datos/clientes.FD"), "000001");
    EXPECT_EQ(dir.read(set + "/tienda/lineas.FD"), "000002");
    EXPECT_EQ(set_problem(set), "");
}

// A target folder that does not exist, or that is a file, gives kFileNotFound, and the error text
// names the folder. Nothing is created along the missing path.
TEST_F(BackupTest, AFolderThatIsNotThereOrCannotBeWrittenGetsNothing) {
    BackupReport report;
    EXPECT_EQ(backup_take(dir.runtime("nada/aqui"), nullptr, report), core::err::kFileNotFound);
    EXPECT_EQ(error_text(), dir.runtime("nada/aqui"));
    EXPECT_FALSE(dir.exists("nada"));
    dir.make_file("fichero", "x");
    EXPECT_EQ(backup_take(dir.runtime("fichero"), nullptr, report), core::err::kFileNotFound);
    // Refused at its first create in the folder (as a folder without
    // write permission refuses it, even to the superuser here).
    core::file_fault_arm(core::FileCall::Open, 1);
    // The fault makes the first open fail, which shows up as kPermissionDenied and leaves bk
    // empty, with no partial folder.
    EXPECT_EQ(backup_take(dir.runtime("bk"), nullptr, report), core::err::kPermissionDenied);
    EXPECT_EQ(error_text(), dir.runtime("bk"));
    EXPECT_TRUE(entries("bk").empty());
}

// This test takes the lock on clientes itself, so the backup finds the pair held. It refuses with
// kPermissionDenied naming the file, and the partial set is removed.
TEST_F(BackupTest, APairHeldElsewhereIs175AndTheSetIsDiscarded) {
    int held = kNoLockHeld;
    ASSERT_EQ(lock_take(dat_lock_path(kClientes), held), 0);
    BackupReport report;
    EXPECT_EQ(backup_take(dir.runtime("bk"), nullptr, report), core::err::kPermissionDenied);
    EXPECT_EQ(error_text(), "clientes");
    lock_release(dat_lock_path(kClientes), held);
    EXPECT_TRUE(entries("bk").empty());
}

// The .partial folder whose .lock nobody holds is removed, together with its lock. The one whose
// lock is held here is left alone.
TEST_F(BackupTest, LeftoversOfADeadBackupGoButALivingOnesStay) {
    dir.make_dir("bk/~backup-1-2-3.partial");
    dir.make_file("bk/~backup-1-2-3.partial/clientes.FD", "half");
    dir.make_file("bk/~backup-1-2-3.lock", " ");
    dir.make_dir("bk/~backup-4-5-6.partial");
    int held = kNoLockHeld;
    ASSERT_EQ(lock_take(dir.os("bk/~backup-4-5-6.lock"), held), 0);
    backup();
    EXPECT_EQ(entries("bk"), (std::vector<std::string>{"VT_20261213_070512", "~backup-4-5-6.lock", "~backup-4-5-6.partial"}));
    lock_release(dir.os("bk/~backup-4-5-6.lock"), held);
}

// The inserted record is still unsaved when the backup starts. The set shows a consistent pair
// with all four records, and afterwards the file is still open and accepts writes.
TEST_F(BackupTest, ChangesThisProcessHasNotSavedAreSavedFirst) {
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000005", "Nuevo", "Jaca")), 0);
    const std::string set = backup();
    EXPECT_EQ(test::pair_problem(dir.read(set + "/clientes.FD"), dir.read(set + "/clientes.DIR"), kLayout), "");
    EXPECT_EQ(test::pair_live_records(dir.read(set + "/clientes.FD"), 36).size(), 4u);
    // The file is still open and in use.
    EXPECT_EQ(insert(kClientes, cliente("000006", "Otro", "Jaca")), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
}

TEST_F(BackupTest, ADeadWritersPairIsRepairedBeforeItIsCopied) {
    // The writer died after adding a record: its mark stays, the index is
    // old. This process may be reading the pair meanwhile (its read-only
    // open rebuilt only its own memory).
    const std::string old_index = dir.read("clientes.DIR");
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000005", "Nuevo", "Jaca")), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
    const std::string data = dir.read("clientes.FD");
    // The case runs with the pair closed and again with it open read-only here. Either way the
    // mark is removed, the copied pair is consistent, and the open state of this process is kept.
    for (const bool read_here : {false, true}) {
        SCOPED_TRACE(read_here ? "read here" : "closed here");
        dir.make_file("clientes.FD", data);
        dir.make_file("clientes.DIR", old_index);
        dir.make_file("clientes.DRT");
        if (read_here) {
            // A read-only open returns at most 2 here even though the pair needs repair.
            ASSERT_LE(dat_open(kClientes, open_mode::kReadOnly), 2);
        }
        const std::string set = backup();
        EXPECT_FALSE(dir.exists("clientes.DRT"));
        EXPECT_EQ(test::pair_problem(dir.read(set + "/clientes.FD"), dir.read(set + "/clientes.DIR"), kLayout), "");
        EXPECT_EQ(test::pair_live_records(dir.read(set + "/clientes.FD"), 36).size(), 4u);
        EXPECT_EQ(data_context().ctrl[kClientes - 1].is_open(), read_here);
        ASSERT_EQ(dat_close(kClientes), 0);
        std::filesystem::remove_all(dir.os(set));
    }
}

TEST_F(BackupTest, IncrementalSetsLinkUnchangedFilesAndCountThem) {
    // kAuxIncremental in AuxStat turns on linking. Count and HCount are zeroed so that their
    // values below come only from these backups.
    expr::sysvar_set(expr::SysVar::AuxStat, kAuxIncremental);
    expr::sysvar_set(expr::SysVar::Count, 0);
    expr::sysvar_set(expr::SysVar::HCount, 0);
    const std::string first = backup();
    const std::string second = backup();
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::Count), 2);
    struct stat a, b;
    ASSERT_EQ(::stat(dir.os(first + "/clientes.FD").c_str(), &a), 0);
    ASSERT_EQ(::stat(dir.os(second + "/clientes.FD").c_str(), &b), 0);
    // An unchanged file in the second set is a hard link to the first set's copy: the same inode.
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(set_problem(second), "");

    // Rewritten at the same size: copied. Older than its copy: copied and
    // counted apart.
    std::string data = dir.read("clientes.FD");
    // One byte is changed while the size stays the same. The file is still copied, so a change is
    // not judged by size alone.
    data[7] = 'X';
    dir.make_file("clientes.FD", data);
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    // An old modification time makes clientes.DIR older than its copy. It is then copied and
    // counted in HCount.
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.os("clientes.DIR").c_str(), past, 0), 0);
    const std::string third = backup();
    EXPECT_EQ(dir.read(third + "/clientes.FD"), data);
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::Count), 2);
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::HCount), 1);

    // Each set stands alone once the ones before it are gone.
    std::filesystem::remove_all(dir.os(first));
    std::filesystem::remove_all(dir.os(third));
    EXPECT_EQ(set_problem(second), "");
}

}  // namespace
}  // namespace vtl::data
