// The in-memory key list against a plain array: random inserts and
// removals at positions, through many block splits and merges, answer
// every position and every record's entry as the array does; a list loaded
// with a number listed twice, or far out, still finds the first entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "data/key_list.h"

namespace vtl::data {
namespace {

void expect_same(const KeyList& list, const std::vector<std::uint32_t>& plain) {
    ASSERT_EQ(list.size(), plain.size());
    std::vector<std::uint32_t> copy;
    list.copy_to(copy);
    ASSERT_EQ(copy, plain);
    for (std::uint32_t p = 0; p < plain.size(); p += 1 + p / 7) ASSERT_EQ(list.at(p), plain[p]) << p;
}

std::uint32_t first_entry(const std::vector<std::uint32_t>& plain, std::uint32_t r) {
    const auto it = std::find(plain.begin(), plain.end(), r);
    return it == plain.end() ? KeyList::kNoEntry : static_cast<std::uint32_t>(it - plain.begin());
}

TEST(KeyListTest, RandomInsertsAndRemovalsAgreeWithAPlainArray) {
    std::mt19937 rng(7);
    KeyList list;
    std::vector<std::uint32_t> plain;
    std::vector<std::uint32_t> free_numbers;
    std::uint32_t next = 0;
    // Grow well past several blocks, then shrink to a few, then grow again.
    const int phases[][2] = {{9000, 80}, {9000, 20}, {4000, 70}};
    for (const auto& phase : phases) {
        for (int i = 0; i < phase[0]; ++i) {
            const bool grow = plain.empty() || static_cast<int>(rng() % 100) < phase[1];
            if (grow) {
                std::uint32_t r;
                if (!free_numbers.empty() && rng() % 2 == 0) {
                    r = free_numbers.back();
                    free_numbers.pop_back();
                } else {
                    r = next++;
                }
                // Inserts bunch up near the front now and then, as equal keys do.
                const auto at = static_cast<std::uint32_t>(rng() % 4 == 0 ? rng() % std::min<std::size_t>(plain.size() + 1, 50)
                                                                        : rng() % (plain.size() + 1));
                list.insert(at, r);
                plain.insert(plain.begin() + at, r);
            } else {
                const auto at = static_cast<std::uint32_t>(rng() % plain.size());
                free_numbers.push_back(plain[at]);
                list.erase(at);
                plain.erase(plain.begin() + at);
            }
            if (i % 500 == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_same(list, plain));
                for (int j = 0; j < 50; ++j) {
                    const std::uint32_t r = rng() % (next + 1);
                    ASSERT_EQ(list.entry_of(r), first_entry(plain, r)) << r;
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(expect_same(list, plain));
        for (std::uint32_t r = 0; r <= next; ++r) ASSERT_EQ(list.entry_of(r), first_entry(plain, r)) << r;
    }
}

TEST(KeyListTest, NumbersListedTwiceOrFarOutAreStillFound) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> records;
    };
    std::vector<std::uint32_t> long_twice(3000);
    for (std::uint32_t i = 0; i < long_twice.size(); ++i) long_twice[i] = i % 2000;
    const Case cases[] = {
        {"twice", {4, 9, 4, 1}},
        {"far out", {3, 0xFFFFFFF0u, 1}},
        {"twice across blocks", long_twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyList list;
        list.assign(c.records);
        std::vector<std::uint32_t> plain = c.records;
        ASSERT_NO_FATAL_FAILURE(expect_same(list, plain));
        for (std::uint32_t r : c.records) EXPECT_EQ(list.entry_of(r), first_entry(plain, r));
        EXPECT_EQ(list.entry_of(77777), KeyList::kNoEntry);
        // Changes keep working after such a load.
        list.insert(1, c.records[0]);
        plain.insert(plain.begin() + 1, c.records[0]);
        list.erase(0);
        plain.erase(plain.begin());
        ASSERT_NO_FATAL_FAILURE(expect_same(list, plain));
        EXPECT_EQ(list.entry_of(c.records[0]), first_entry(plain, c.records[0]));
    }
    // A number inserted a second time is found at its first entry too.
    KeyList list;
    for (std::uint32_t r : {5u, 6u, 7u}) list.insert(list.size(), r);
    list.insert(3, 5);
    EXPECT_EQ(list.entry_of(5), 0u);
    list.erase(0);
    EXPECT_EQ(list.entry_of(5), 2u);
}

}  // namespace
}  // namespace vtl::data
