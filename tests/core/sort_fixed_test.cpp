/*
 * Tests sort_fixed, which sorts in place a buffer of equal-sized items, given the item size and
 * count, ordering bytes as unsigned values. Items that would run past the buffer, and any bytes
 * after the last whole item sorted, stay where they are.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/sort_fixed.h"

namespace vtl::core {
namespace {

TEST(SortFixed, SortsItemsAscendingByUnsignedBytes) {
    // Bytes compare unsigned, so "AAA" comes first and the item starting with 0xE1 sorts after
    // every lower-case item.
    std::string items = std::string("ddd") + "\xE1zz" + "AAA" + "bbb" + "aaa" + "ccc" + "aaa";
    sort_fixed(items, 3, 7);
    EXPECT_EQ(items, "AAAaaaaaabbbcccddd\xE1zz");
}

TEST(SortFixed, SortsOnlyWhatLiesInsideTheBuffer) {
    std::string items = "cbaZ";
    // A count of 3 one-byte items covers "cba" only; the "Z" after them is left in place.
    sort_fixed(items, 1, 3);
    EXPECT_EQ(items, "abcZ");
    // A count past the buffer sorts the whole items that fit; the partial
    // one at the end is left alone.
    std::string odd = "zzyyxxw";
    sort_fixed(odd, 2, 100);
    EXPECT_EQ(odd, "xxyyzzw");
    std::string one = "q";
    // An item size of 0, or a single item, leaves the buffer unchanged.
    sort_fixed(one, 0, 5);
    sort_fixed(one, 1, 1);
    EXPECT_EQ(one, "q");
}

TEST(SortFixed, AgreesWithAReferenceSortOnManyItems) {
    std::string items;
    std::vector<std::string> reference;
    // A fixed-seed linear congruential generator makes the items the same on every run; each byte
    // is the top eight bits of the seed.
    unsigned seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        std::string item(5, ' ');
        for (char& c : item) {
            seed = seed * 1103515245u + 12345u;
            c = static_cast<char>(seed >> 24);
        }
        items += item;
        reference.push_back(item);
    }
    std::sort(reference.begin(), reference.end(), [](const std::string& a, const std::string& b) {
        // std::char_traits<char> compares as unsigned char, so the reference order matches the
        // order sort_fixed is expected to give.
        return std::char_traits<char>::compare(a.data(), b.data(), 5) < 0;
    });
    sort_fixed(items, 5, 2000);
    std::string expected;
    for (const auto& r : reference) expected += r;
    EXPECT_EQ(items, expected);
}

}  // namespace
}  // namespace vtl::core
