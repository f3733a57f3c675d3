// How many reads the key index costs, counted by the file service (never
// timed): a find among 10^4 equal keys, a load of N records in
// random key order, and a count without limit or condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "data/data_fixture.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_ranges.h"
#include "data/navigation.h"
#include "core/file_service.h"

namespace vtl::data {
namespace {

class KeyReadsTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(dat_open(kClientes, 0), 2);
    }
    static std::uint32_t reads() { return static_cast<std::uint32_t>(core::file_calls(core::FileCall::Read)); }
    static std::string number(std::uint32_t i, std::size_t width) {
        std::string s = std::to_string(i);
        return std::string(width - std::min(width, s.size()), '0') + s;
    }
    // At most this many reads for n operations of log2(N) steps each.
    static std::uint32_t log_bound(std::uint32_t n, std::uint32_t records) {
        return n * (2 * static_cast<std::uint32_t>(std::ceil(std::log2(records + 1.0))) + 4);
    }
};

TEST_F(KeyReadsTest, AFindAmongTenThousandEqualKeysReadsLogarithmicallyMany) {
    constexpr std::uint32_t kN = 10000;
    // One code for every record, the city varying: key 1 holds 10^4 equal
    // keys, key 2 as many equal cities in ten runs.
    for (std::uint32_t i = 0; i < kN; ++i) {
        const core::ErrCode e = insert(kClientes, cliente("SAME01", number(i, 6), "C" + number(i % 10, 2)));
        ASSERT_TRUE(e == 0 || e == 6) << e;
    }
    struct Case {
        int key;
        const char* value;
        const char* name;  // of the record found: the first inserted of its run
    };
    const Case cases[] = {{1, "SAME01", "000000"}, {1, "SAME", "000000"}, {2, "C07", "000007"}, {2, "C09       SAME", "000009"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::uint32_t before = reads();
        ASSERT_EQ(dat_find(kClientes, c.key, core::strval_of(c.value), 0), 0);
        EXPECT_LE(reads() - before, log_bound(1, kN));
        EXPECT_EQ(working(kClientes).substr(6, 6), c.name);
    }
}

TEST_F(KeyReadsTest, ALoadInRandomOrderReadsAtMostNLogNAndACountReadsNothing) {
    constexpr std::uint32_t kN = 20000;
    std::vector<std::uint32_t> order(kN);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    const std::uint32_t before = reads();
    for (std::uint32_t i : order)
        ASSERT_EQ(insert(kClientes, cliente(number(i, 6), "", "C" + number(i % 97, 2))), 0);
    EXPECT_LE(reads() - before, log_bound(kN, kN));

    // The count from the start of the file, and from a value on, without
    // limit or condition: the index alone answers, and the file's record,
    // position and status stay.
    ASSERT_EQ(dat_find(kClientes, 2, core::strval_of("C50"), 0), 0);
    const std::string record = working(kClientes);
    const std::uint32_t at = dat_record_number(kClientes);
    struct Case {
        int key;
        const char* start;
        std::uint32_t count;
    };
    const Case cases[] = {{1, "", kN}, {1, "010000", kN - 10000}, {2, "C96", kN / 97}, {1, "0", kN}, {1, "A", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        std::uint32_t count = 0;
        const std::uint32_t from = reads();
        ASSERT_EQ(dat_count(kClientes, c.key, core::strval_of(c.start), core::strval_empty(), core::strval_empty(), count),
                  0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(reads(), from);
        EXPECT_EQ(working(kClientes), record);
        EXPECT_EQ(dat_record_number(kClientes), at);
        EXPECT_EQ(dat_status(kClientes), 0);
    }
}

}  // namespace
}  // namespace vtl::data
