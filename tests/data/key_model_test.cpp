// Random sequences of finds, moves, inserts, rewrites, deletes, counts,
// refreshes and reopens run through the engine and through the literal
// model of its key lists: every answer, status, position, record number
// and buffer must agree after every step, and the data and index files
// byte for byte at the end. Few distinct key values make long runs of
// equal keys; enough inserts make the lists cross many 64-entry blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "data/data_fixture.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_model.h"
#include "data/key_ranges.h"
#include "data/navigation.h"
#include "data/reorganise.h"

namespace vtl::data {
namespace {

// One file of 12-byte records: CODE 4, KIND 2, REST 6. Key 1 is CODE;
// key 2 is KIND and the first byte of CODE.
constexpr std::uint32_t kLength = 12;
constexpr int kFile = 1;

class KeyModelTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        const std::string folder = dir.runtime();
        ASSERT_EQ(declare_file(kFile, core::strval_of("model"), core::strval_of(folder)), 0);
        ASSERT_EQ(declare_field(core::strval_of("CODE"), 4, 'A'), 0);
        ASSERT_EQ(declare_field(core::strval_of("KIND"), 2, 'A'), 0);
        ASSERT_EQ(declare_field(core::strval_of("REST"), 6, 'A'), 0);
        const std::array<KeyPart, 1> by_code = {KeyPart{0, 4}};
        const std::array<KeyPart, 2> by_kind = {KeyPart{4, 2}, KeyPart{0, 1}};
        ASSERT_EQ(declare_key(kFile, by_code), 0);
        ASSERT_EQ(declare_key(kFile, by_kind), 0);
    }

    // Held exclusively, the lists keep their key values in memory.
    std::uint8_t open_flags_ = 0;

    static test::KeyModel model() { return test::KeyModel(kLength, {{{0, 4}}, {{4, 2}, {0, 1}}}); }

    // Few codes (long runs of equal keys on key 1), fewer kinds (longer
    // runs on key 2), some bytes above 0x7F.
    static std::string code(std::mt19937& rng) {
        static constexpr const char* kCodes[] = {"A001", "A002", "B010", "B011", "C100", "\xC1" "X01",
                                                 "a000", "Z999", "M500", "M501", "M502", "    "};
        return kCodes[rng() % std::size(kCodes)];
    }
    static std::string kind(std::mt19937& rng) {
        static constexpr const char* kKinds[] = {"aa", "ab", "b ", "\xD1" "1"};
        return kKinds[rng() % std::size(kKinds)];
    }
    static std::string rest(std::mt19937& rng) { return std::to_string(100000 + rng() % 900000); }
    static std::string search_value(std::mt19937& rng) {
        static constexpr const char* kValues[] = {"", "A", "A00", "A002", "B", "B0105", "M5", "Z", "ZZZZ",
                                                  "\xC1", "\xFF", " ", "aa", "abA", "b", "b M", "\xD1"};
        return kValues[rng() % std::size(kValues)];
    }

    // What the engine shows against what the model says.
    void compare(const test::KeyModel& m, std::uint32_t step) {
        SCOPED_TRACE(step);
        FileRef ref;
        ASSERT_EQ(dat_open_ref(kFile, ref), 0);
        EXPECT_EQ(dat_status(kFile), m.status);
        EXPECT_EQ(ref.ctrl->current_key, m.current_key);
        EXPECT_EQ(ref.index->position, m.position);
        EXPECT_EQ(ref.index->n, m.n());
        EXPECT_EQ(ref.ctrl->buffer_record, m.buffer_record);
        EXPECT_EQ(dat_record_number(kFile), m.record_number());
        EXPECT_EQ(test::str(dat_get_buffer(kFile, 3)), m.buffer);
    }

    // Returns the model at the end of the run (the files closed).
    test::KeyModel run(std::uint32_t seed, int steps) {
        test::KeyModel m = model();
        run_into(m, seed, steps);
        return m;
    }

    void run_into(test::KeyModel& m, std::uint32_t seed, int steps) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        ASSERT_EQ(dat_open(kFile, open_flags_), 2);
        // Mostly inserts at first, so the lists grow long, then a mix.
        for (int step = 0; step < steps; ++step) {
            const unsigned pick = rng() % 100;
            const unsigned insert_share = step < steps / 3 ? 60 : 25;
            core::ErrCode got = 0;
            std::uint32_t want = 0;
            if (pick < insert_share) {
                const std::string rec = code(rng) + kind(rng) + rest(rng);
                set_working(kFile, rec);
                m.set_working(rec);
                got = dat_insert(kFile);
                want = m.insert();
            } else if (pick < insert_share + 15) {
                const int key = 1 + static_cast<int>(rng() % 2);
                const std::string value = search_value(rng);
                const bool near = rng() % 2 == 0;
                got = dat_find(kFile, key, core::strval_of(value), near ? find_flag::kNear : 0);
                want = m.find(key, value, near);
            } else if (pick < insert_share + 30) {
                static constexpr std::uint8_t kMoves[] = {0x10, 0x12, 0x14, 0x16, 0x20, 0x24, 0x00, 0x02, 0x01};
                const std::uint8_t flags = kMoves[rng() % std::size(kMoves)];
                got = dat_move(kFile, flags);
                want = m.move(flags);
            } else if (pick < insert_share + 45) {
                // Change the code, the kind, the rest or nothing; now and
                // then twice without reading again, so the saved record is
                // stale the second time.
                const int times = rng() % 4 == 0 ? 2 : 1;
                for (int t = 0; t < times; ++t) {
                    std::string w = m.working();
                    switch (rng() % 4) {
                        case 0: w.replace(0, 4, code(rng)); break;
                        case 1: w.replace(4, 2, kind(rng)); break;
                        case 2: w.replace(6, 6, rest(rng)); break;
                        default: break;
                    }
                    set_working(kFile, w);
                    m.set_working(w);
                    got = dat_rewrite(kFile);
                    want = m.rewrite();
                    if (t == 0 && got != want) break;
                }
            } else if (pick < insert_share + 58) {
                const std::uint8_t flags = rng() % 2 == 0 ? kDeleteReposition : 0;
                got = dat_delete(kFile, flags);
                want = m.remove(flags);
            } else if (pick < insert_share + 64) {
                const int key = 1 + static_cast<int>(rng() % 2);
                const std::string start = search_value(rng);
                static constexpr const char* kLimits[] = {"", "B", "M50", "\xFF", "aa", "b"};
                const std::string limit = kLimits[rng() % std::size(kLimits)];
                std::uint32_t counted = 0;
                got = dat_count(kFile, key, core::strval_of(start), core::strval_of(limit), core::strval_empty(),
                                counted);
                EXPECT_EQ(counted, m.count(key, start, limit)) << "step " << step;
            } else if (pick < insert_share + 67) {
                got = dat_refresh(kFile, 0);
                m.refresh();
            } else if (pick < insert_share + 70) {
                ASSERT_EQ(dat_close(kFile), 0);
                got = dat_open(kFile, open_flags_);
                want = m.reopen();
            } else {
                // Read a record by number into the buffer, as a selection does.
                if (m.n() == 0) continue;
                const std::uint32_t r = m.lists[0][rng() % m.n()];
                got = dat_read_record(kFile, r, 3);
                std::string rec(m.data.substr(static_cast<std::size_t>(r) * kLength, kLength));
                m.buffer = rec + rec;
                m.buffer_record = r;
            }
            ASSERT_EQ(got, want) << "step " << step;
            compare(m, static_cast<std::uint32_t>(step));
            if (HasFailure()) return;
        }
        ASSERT_EQ(dat_close(kFile), 0);
        m.reopen();
        EXPECT_EQ(dir.read("model.FD"), m.data);
        EXPECT_EQ(dir.read("model.DIR"), m.index_file);
        // Reopened, the engine reads the same lists back.
        EXPECT_EQ(dat_open(kFile, open_flags_), m.status);
        compare(m, static_cast<std::uint32_t>(steps));
        ASSERT_EQ(dat_close(kFile), 0);
    }
};

TEST_F(KeyModelTest, RandomSequencesAgreeWithTheModelStepByStep) {
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        run(seed, 500);
        if (HasFailure()) return;
        std::filesystem::remove(dir.os("model.FD"));
        std::filesystem::remove(dir.os("model.DIR"));
    }
}

TEST_F(KeyModelTest, HeldExclusivelyTheKeptKeyValuesGiveTheSameAnswers) {
    open_flags_ = open_mode::kExclusive;
    for (std::uint32_t seed : {5u, 6u, 7u, 8u, 303u}) {
        run(seed, seed > 100 ? 3000 : 500);
        if (HasFailure()) return;
        std::filesystem::remove(dir.os("model.FD"));
        std::filesystem::remove(dir.os("model.DIR"));
    }
}

TEST_F(KeyModelTest, LongSequencesCrossManyListBlocks) {
    for (std::uint32_t seed : {101u, 202u}) {
        run(seed, 3000);
        if (HasFailure()) return;
        std::filesystem::remove(dir.os("model.FD"));
        std::filesystem::remove(dir.os("model.DIR"));
    }
}

}  // namespace
}  // namespace vtl::data

namespace vtl::data {
namespace {

TEST_F(KeyModelTest, ReorganisingGivesTheListsOfInsertingTheLiveRecordsOneAtATime) {
    const test::KeyModel before = run(77, 2500);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(dat_reorganise(kFile, nullptr), 0);
    // The live records, in data file order, inserted one at a time.
    test::KeyModel after = model();
    for (std::size_t at = 0; at + kLength <= before.data.size(); at += kLength) {
        const std::string record = before.data.substr(at, kLength);
        if (record[0] == '\x1B') continue;
        after.set_working(record);
        after.insert();
    }
    after.reopen();
    ASSERT_GT(after.n(), 64u);
    EXPECT_EQ(dir.read("model.FD"), after.data);
    EXPECT_EQ(dir.read("model.DIR"), after.index_file);
}

}  // namespace
}  // namespace vtl::data
