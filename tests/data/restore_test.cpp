// Restoring a pair: checked against its set before anything is replaced,
// byte for byte when it is, never half, and refused when someone else
// holds the pair.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/backup_fixture.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/lock_file.h"
#include "data/restore.h"
#include "docs_blocks.h"

namespace vtl::data {
namespace {

// Fixture: SetUp takes a backup set and then changes the live customers pair, so a restore that
// ran can be told apart from one that changed nothing.
class RestoreTest : public test::BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        // Holds the set's folder relative to the test folder; the tests add "/clientes.FD" or
        // "/clientes.DIR" to it to choose a file.
        set_ = backup();
        // Since the backup the shop went on: one more customer, one less.
        ASSERT_EQ(dat_open(kClientes, 0), 0);
        // Adding 000040 and deleting 000010 moves the pair away from the set, so codes() after a
        // restore must show 000010 back and 000040 gone.
        ASSERT_EQ(insert(kClientes, cliente("000040", "Luis", "Soria")), 0);
        ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000010"), 0), 0);
        ASSERT_EQ(dat_delete(kClientes, 0), 0);
        ASSERT_EQ(dat_close(kClientes), 0);
        // Both snapshots are read after dat_close, so they are the bytes on disk that a refused
        // restore must leave as they are.
        now_data_ = dir.read("clientes.FD");
        now_index_ = dir.read("clientes.DIR");
    }

    // A planning error is returned at once, so restore_pair never runs on a choice that
    // restore_plan refused.
    core::ErrCode restore(const std::string& chosen_rel) {
        RestorePlan plan;
        if (core::ErrCode e = restore_plan(dir.runtime(chosen_rel), plan)) return e;
        return restore_pair(plan, nullptr);
    }
    void expect_untouched() {
        EXPECT_EQ(dir.read("clientes.FD"), now_data_);
        EXPECT_EQ(dir.read("clientes.DIR"), now_index_);
        // No dirty mark may be left beside the pair either.
        EXPECT_FALSE(dir.exists("clientes.DRT"));
    }
    // Nothing of a restore is left beside the pair.
    bool no_leftovers() const {
        // rfind with position 0 is a prefix test: any name starting "~cp", any name containing
        // ".~old", or the dirty mark counts as a leftover.
        for (const std::string& n : entries("."))
            if (n.rfind("~cp", 0) == 0 || n.find(".~old") != std::string::npos || n == "clientes.DRT") return false;
        return true;
    }

    std::string set_;
    std::string now_data_;
    std::string now_index_;
};

TEST_F(RestoreTest, ThePairBecomesTheSetsByteForByteWhicheverFileIsChosen) {
    // The second pass restores over the pair the first pass already restored, so choosing either
    // file of the set must give the same bytes.
    for (const char* chosen : {"/clientes.FD", "/clientes.DIR"}) {
        ASSERT_EQ(restore(set_ + chosen), 0) << error_text();
        EXPECT_EQ(dir.read("clientes.FD"), dir.read(set_ + "/clientes.FD"));
        EXPECT_EQ(dir.read("clientes.DIR"), dir.read(set_ + "/clientes.DIR"));
        EXPECT_TRUE(no_leftovers());
        EXPECT_EQ(codes(), (std::vector<std::string>{"000010", "000020", "000030"}));
    }
}

TEST_F(RestoreTest, ABadChoiceOrADamagedSetChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* chosen;
        core::ErrCode code;
        std::string text;  // the error text, relative to the test's folder
    };
    // Toggling the lowest bit of the middle byte keeps the file's size and changes only its
    // content.
    const auto flip = [this](const std::string& rel) {
        std::string bytes = dir.read(rel);
        bytes[bytes.size() / 2] ^= 0x01;
        dir.make_file(rel, bytes);
    };
    const Case cases[] = {
        {"missing", [] {}, "nada/aqui", core::err::kFileNotFound, "nada\\aqui"},
        {"undeclared", [this] { dir.make_file(set_ + "/otro.FD", "x"); }, "/otro.FD", core::err::kNotHandled, "otro.FD"},
        {"changed data", [&] { flip(set_ + "/clientes.FD"); }, "/clientes.FD", core::err::kFileIo, "/clientes.FD"},
        {"changed index", [&] { flip(set_ + "/clientes.DIR"); }, "/clientes.FD", core::err::kFileIo, "/clientes.DIR"},
        {"index not listed", [this] { std::filesystem::remove(dir.os(set_ + "/clientes.DIR")); }, "/clientes.FD",
         core::err::kFileIo, "/clientes.DIR"},
        {"cut manifest",
         [this] {
             const std::string m = dir.read(set_ + "/MANIFEST.TXT");
             // Cuts the last 7 bytes, so the manifest ends short.
             dir.make_file(set_ + "/MANIFEST.TXT", m.substr(0, m.size() - 7));
         },
         "/clientes.FD", core::err::kFileIo, "/MANIFEST.TXT"},
    };
    // The intact set is copied once, and each case rebuilds the set from that copy, so one case's
    // damage never reaches the next.
    const std::string saved = set_ + ".saved";
    std::filesystem::copy(dir.os(set_), dir.os(saved));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.os(set_));
        std::filesystem::copy(dir.os(saved), dir.os(set_));
        c.damage();
        // A leading '/' makes the choice a file of the set; otherwise it is taken as given, as
        // with the missing "nada/aqui".
        const std::string chosen = c.chosen[0] == '/' ? set_ + c.chosen : std::string(c.chosen);
        EXPECT_EQ(restore(chosen), c.code);
        // Expected text: '/' is a set file in runtime form, 'n' is the missing path in runtime
        // form, and anything else is compared as written.
        const std::string text = c.text[0] == '/' ? dir.runtime(set_ + c.text) : c.text[0] == 'n' ? dir.runtime(c.text) : c.text;
        EXPECT_EQ(error_text(), text);
        expect_untouched();
        EXPECT_TRUE(no_leftovers());
        // Clears the error so that the next case's error_text() shows only its own error.
        core::err_clear();
    }
}

TEST_F(RestoreTest, WithoutAManifestTheDataMustHoldWholeRecords) {
    dir.make_dir("hand");
    std::filesystem::copy(dir.os(set_ + "/clientes.FD"), dir.os("hand/clientes.FD"));
    std::filesystem::copy(dir.os(set_ + "/clientes.DIR"), dir.os("hand/clientes.DIR"));
    RestorePlan plan;
    // The plan is made on intact files, so the failure below is found by restore_pair itself,
    // after the data has grown.
    ASSERT_EQ(restore_plan(dir.runtime("hand/clientes.FD"), plan), 0);
    EXPECT_TRUE(plan.manifest.empty());
    // Four bytes appended to the data after planning; with no manifest, restore_pair must reject
    // the data and leave the pair untouched.
    dir.make_file("hand/clientes.FD", dir.read("hand/clientes.FD") + "0000");
    EXPECT_EQ(restore_pair(plan, nullptr), core::err::kFileIo);
    expect_untouched();
}

TEST_F(RestoreTest, ASetWithoutIndexRemovesTheOldOneAndTheNextOpenBuildsIt) {
    dir.make_dir("hand");
    std::filesystem::copy(dir.os(set_ + "/clientes.FD"), dir.os("hand/clientes.FD"));
    ASSERT_EQ(restore("hand/clientes.FD"), 0) << error_text();
    // The set has no index, so the old clientes.DIR is removed; codes() then opens the file, and
    // pair_problem checks the rebuilt index against the data.
    EXPECT_FALSE(dir.exists("clientes.DIR"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"000010", "000020", "000030"}));
    EXPECT_EQ(test::pair_problem(dir.read("clientes.FD"), dir.read("clientes.DIR"), kLayout), "");
}

TEST_F(RestoreTest, APairHeldElsewhereIs175AndAnOpenHereIsClosedFirst) {
    int held = kNoLockHeld;
    // Taking the pair's lock here stands for another holder; the restore is refused with
    // kPermissionDenied and the file's name as its text.
    ASSERT_EQ(lock_take(dat_lock_path(kClientes), held), 0);
    EXPECT_EQ(restore(set_ + "/clientes.FD"), core::err::kPermissionDenied);
    EXPECT_EQ(error_text(), "clientes");
    lock_release(dat_lock_path(kClientes), held);
    expect_untouched();

    // With the file open in this process the restore still succeeds and leaves the file's control
    // entry closed.
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_EQ(restore(set_ + "/clientes.FD"), 0) << error_text();
    EXPECT_FALSE(data_context().ctrl[kClientes - 1].is_open());
    EXPECT_EQ(dir.read("clientes.FD"), dir.read(set_ + "/clientes.FD"));
}

// The guide's manifest is whole, and its sizes and sums are those of the
// test shop's customers.
TEST(BackupGuide, TheManifestShownIsOneARestoreAccepts) {
    // Joins the lines of every "manifest" block with CRLF; the round trip through manifest_text
    // must give back this exact text.
    std::string text;
    for (const test::DocBlock& b : test::doc_blocks(test::doc_page("backup.md")))
        if (b.info == "manifest")
            for (const std::string& line : b.lines) text += line + "\r\n";
    Manifest m;
    ASSERT_TRUE(manifest_parse(text, m)) << text;
    EXPECT_EQ(manifest_text(m), text);
    ASSERT_EQ(m.files.size(), 2u);
    for (const ManifestEntry& e : m.files) {
        // Each listed path is read from the fixture shop folder, and its byte count and SHA-256
        // must match the entry.
        std::ifstream in(std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop/" + e.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), e.size) << e.path;
        EXPECT_EQ(core::sha256_hex(bytes), e.sha256) << e.path;
    }
}

}  // namespace
}  // namespace vtl::data
