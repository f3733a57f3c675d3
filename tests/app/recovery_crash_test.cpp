// A recovery killed anywhere loses nothing: a start after an interrupted
// session is killed at each of its writes, syncs and renames in turn, and
// torn at each write (VENTALIO_FAULT); after each kill the session is still marked
// interrupted, and the next start recovers with every customer in place
// and none of the deleted ones back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "app/fault_runs.h"

namespace {

namespace fs = std::filesystem;
using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

constexpr std::size_t kRecordLength = 77;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The live records of a data file, as a set.
std::set<std::string> live_records(const std::string& data) {
    std::set<std::string> live;
    for (std::size_t at = 0; at + kRecordLength <= data.size(); at += kRecordLength)
        if (data[at] != 27) live.insert(data.substr(at, kRecordLength));
    return live;
}

TEST(RecoveryCrash, KilledOrTornAtEachWriteSyncAndRenameTheNextStartRecoversEverything) {
    const std::string fixture = std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop";
    const std::set<std::string> live = live_records(read(fixture + "/clientes.FD"));
    ASSERT_EQ(live.size(), 4u);
    const std::string codes = "-e \"FILESEL('clientes')\" -e \"FILEFIND('000001')\" -e \"FILEFIND('000002')\" "
                              "-e \"FILEFIND('000003')\" -e \"FILEFIND('000005')\" -e \"FILEFIND('000004')\"";
    std::optional<ScratchFolder> shop;
    for (const vtl::test::Strike& s : vtl::test::kKillWriteSyncRename) {
        const vtl::test::FaultSweep sweep = vtl::test::strike_each_call(
            s,
            [&](const std::string& fault) {
                shop.reset();
                shop.emplace("vtl_recovery_crash_", Contents::TestShop);
                std::ofstream(shop->path() + "/VTFSTAT.DAT", std::ios::binary) << "1";
                return vtl::test::run_program("ventalio", "\"/RUN:'ExpEval 1'\"", shop->path(), Collect::Err, "",
                                              "VENTALIO_FAULT=" + fault);
            },
            [&](const std::string& fault, const RunResult&) {
                SCOPED_TRACE(fault);
                // Killed after its clean end was written, the run had
                // finished its work; anywhere before, the session is still
                // interrupted.
                if (read(shop->path() + "/VTFSTAT.DAT") != "0") {
                    EXPECT_EQ(read(shop->path() + "/VTFSTAT.DAT"), "1");
                    const RunResult next =
                        vtl::test::run_program("ventalio", "\"/RUN:'ExpEval 1'\"", shop->path(), Collect::Err);
                    ASSERT_EQ(next.status, 0) << next.text;
                    EXPECT_EQ(read(shop->path() + "/VTFSTAT.DAT"), "0");
                }
                const std::string data = read(shop->path() + "/clientes.FD");
                EXPECT_EQ(data.size(), live.size() * kRecordLength);
                EXPECT_EQ(live_records(data), live);
                EXPECT_FALSE(fs::exists(shop->path() + "/clientes.TMP"));
                // Every customer is found by its code through the index;
                // the deleted one is not.
                const RunResult found = vtl::test::run_program("ventalio-console", codes, shop->path(), Collect::Out);
                EXPECT_EQ(found.text, "\n\n\n\n\n1\n") << found.text;
            });
        EXPECT_EQ(sweep.last.status, 0) << sweep.fault << sweep.last.text;
        EXPECT_GT(sweep.killed, 0) << s.name;
    }
}

}  // namespace
