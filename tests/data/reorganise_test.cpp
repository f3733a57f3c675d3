// Reorganisation: deleted records go, the others are renumbered in data
// file order, and a failure never loses the old data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_fixture.h"
#include "data/file_names.h"
#include "data/lock_file.h"
#include "data/navigation.h"
#include "data/reorganise.h"

namespace vtl::data {
namespace {

class ReorganiseTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
    }
};

TEST_F(ReorganiseTest, DeletedRecordsGoAndTheRestAreRenumberedInFileOrder) {
    // Three records, the first deleted; the index is lost altogether.
    dir.make_file("clientes.FD", "\x1B" + cliente("000001").substr(1) + cliente("000003", "", "Avila") +
                                     cliente("000002", "", "Lugo"));
    dir.make_file("clientes.DIR", "garbage");
    auto progress = [](std::uint32_t total, core::StrVal key) -> core::ErrCode {
        return total == 3 && key.len == 6 ? 0 : 126;
    };
    EXPECT_EQ(dat_reorganise(kClientes, progress), 0);
    EXPECT_EQ(dir.listing(), "clientes.DIR,clientes.FD");
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000003", "", "Avila") + cliente("000002", "", "Lugo"));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{1, 0}, {0, 1}}));
}

TEST_F(ReorganiseTest, AFailureKeepsTheCopy) {
    const std::string data = cliente("000001") + "partial";
    dir.make_file("clientes.FD", data);
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), core::err::kFileIo);
    EXPECT_EQ(dir.read("clientes.TMP"), data);
    EXPECT_FALSE(dir.exists("clientes.lock"));
    // A copy still there is never overwritten by the next reorganisation.
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), core::err::kFileExists);
    EXPECT_EQ(dir.read("clientes.TMP"), data);
}

TEST_F(ReorganiseTest, AnotherHoldersLockStopsItBeforeAnythingMoves) {
    dir.make_file("clientes.FD", cliente("000001"));
    int held = kNoLockHeld;  // a living holder keeps its lock file locked
    ASSERT_EQ(lock_take(dat_lock_path(kClientes), held), 0);
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), core::err::kPermissionDenied);
    EXPECT_EQ(dir.listing(), "clientes.FD,clientes.lock");
    lock_release(dat_lock_path(kClientes), held);
}

TEST_F(ReorganiseTest, AnOpenFileIsClosedFirstAndLeftClosed) {
    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 2);
    ASSERT_EQ(insert(kClientes, cliente("000002")), 0);
    ASSERT_EQ(insert(kClientes, cliente("000001")), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000002"), 0), 0);
    ASSERT_EQ(dat_delete(kClientes, 0), 0);
    EXPECT_EQ(dat_reorganise(kClientes, nullptr), 0);
    EXPECT_EQ(dir.read("clientes.FD"), cliente("000001"));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{0}, {0}}));
    EXPECT_FALSE(dir.exists("clientes.lock"));
    EXPECT_EQ(dat_move(kClientes, move_flag::kTop), core::err::kFileNotInit);
}

}  // namespace
}  // namespace vtl::data
