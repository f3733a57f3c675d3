// The disk files of a record file by kind, with the _COMPAT bits that
// change the index extension and shorten the names.
#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "data/file_names.h"
#include "platform/os_path.h"

namespace vtl::data {
namespace {

class FileNamesTest : public test::DataTest {
protected:
    // Cases set `_COMPAT` globally, so it is reset to keep later tests on the plain rules.
    void TearDown() override {
        expr::sysvar_set(expr::SysVar::Compat, 0);
        DataTest::TearDown();
    }
};

TEST_F(FileNamesTest, NamesByKindFolderAndCompatibilityBits) {
    // Each declaration becomes the next file number, 1 to 4, as the cases show.
    ASSERT_EQ(declare_file(1, core::strval_of("clientes2024"), core::strval_of("C:\\datos")), 0);
    ASSERT_EQ(declare_file(1, core::strval_of("art"), core::strval_of("")), 0);
    ASSERT_EQ(declare_file(1, core::strval_of("\\abs\\art"), core::strval_of("D:\\x")), 0);
    ASSERT_EQ(declare_file(1, core::strval_of("fam"), core::strval_of("E:\\y\\")), 0);
    struct Case {
        int file;
        std::int16_t compat;
        FileKind kind;
        const char* path;
    };
    // Bit 2 turns the index extension from DIR to NDX, and bit 8 drops the trailing digits. 10
    // combines both. The declared name never changes. An empty folder gives a bare name, a leading
    // backslash still goes under the folder, and a trailing one is not doubled. File 5, never
    // declared, gives an empty path.
    const Case cases[] = {
        {1, 0, FileKind::Declared, "clientes2024"},
        {1, 0, FileKind::Data, "C:\\datos\\clientes2024.FD"},
        {1, 0, FileKind::Index, "C:\\datos\\clientes2024.DIR"},
        {1, 2, FileKind::Index, "C:\\datos\\clientes2024.NDX"},
        {1, 0, FileKind::Ndx, "C:\\datos\\clientes2024.NDX"},
        {1, 0, FileKind::Reorganise, "C:\\datos\\clientes2024.TMP"},
        {1, 0, FileKind::Text, "C:\\datos\\clientes2024.TXT"},
        {1, 8, FileKind::Data, "C:\\datos\\clientes.FD"},
        {1, 10, FileKind::Index, "C:\\datos\\clientes.NDX"},
        {1, 8, FileKind::Declared, "clientes2024"},
        {2, 0, FileKind::Data, "art.FD"},
        {3, 0, FileKind::Data, "D:\\x\\abs\\art.FD"},
        {4, 0, FileKind::Index, "E:\\y\\fam.DIR"},
        {5, 0, FileKind::Data, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        expr::sysvar_set(expr::SysVar::Compat, c.compat);
        EXPECT_EQ(dat_file_name(c.file, c.kind), c.path);
    }
}

TEST_F(FileNamesTest, TheLockFileIsBesideTheCurrentFolder) {
    ASSERT_EQ(declare_file(1, core::strval_of("clientes"), core::strval_of("C:\\datos")), 0);
    // The lock file sits in the fixture's folder, not the declared "C:\datos", and an undeclared
    // file gets no lock path.
    EXPECT_EQ(dat_lock_path(1), dir.path() + "/clientes.lock");
    EXPECT_EQ(dat_lock_path(2), "");
}

}  // namespace
}  // namespace vtl::data
