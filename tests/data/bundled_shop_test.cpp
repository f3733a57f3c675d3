// The bundled shop's dictionary and demo data (apps/ventalio): the
// dictionary loads, and each file's index lists every live record once per
// key, in key order, as the engine would have written it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "data/data_fixture.h"
#include "data/dictionary.h"
#include "data/key_value.h"
#include "data/navigation.h"

namespace vtl::data {
namespace {

class BundledShopTest : public test::DataTest {};

TEST_F(BundledShopTest, IndexesListEveryRecordInKeyOrder) {
    const std::filesystem::path shop = std::filesystem::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio";
    for (const char* name : {"VTDICC.DAT", "clientes.FD", "clientes.DIR", "articulos.FD", "articulos.DIR", "albaranes.FD",
                             "albaranes.DIR", "alblineas.FD", "alblineas.DIR"})
        std::filesystem::copy_file(shop / name, std::filesystem::path(dir.path()) / name);
    ASSERT_EQ(dict_load(dir.runtime(), "VT", ""), 0) << error_text();
    struct Case {
        const char* name;
        std::uint32_t records;
        int keys;
    };
    const Case cases[] = {{"clientes", 5, 2}, {"articulos", 6, 2}, {"albaranes", 2, 2}, {"alblineas", 4, 1}};
    for (const Case& c : cases) {
        const int file = dict_file_named(core::strval_of(c.name));
        ASSERT_NE(file, 0) << c.name;
        ASSERT_EQ(decl_file(file)->key_count, c.keys) << c.name;
        const std::string data = dir.read(std::string(c.name) + ".FD");
        EXPECT_EQ(data.size(), c.records * decl_file(file)->record_length) << c.name;
        EXPECT_EQ(dir.read(std::string(c.name) + ".DIR").size(), 8 + 4 * c.records * c.keys) << c.name;
        ASSERT_EQ(dat_open(file, open_mode::kReadOnly), 0) << c.name;
        for (int k = 1; k <= c.keys; ++k) {
            ASSERT_EQ(dat_find(file, k, core::strval_of(" "), find_flag::kNear), 1) << c.name << k;
            std::string previous, value;
            std::uint32_t seen = 0;
            for (ErrCode status = 0; status == 0; status = dat_move(file, move_flag::kNext)) {
                key_value_of(*decl_key(file, k), working(file), value);
                EXPECT_LE(previous, value) << c.name << " key " << k;
                previous = value;
                ++seen;
            }
            EXPECT_EQ(seen, c.records) << c.name << " key " << k;
        }
        EXPECT_EQ(dat_close(file), 0);
    }
}

// Hundredths of a stored number ("  39.5" is 3950).
long long hundredths(std::string_view field) {
    long long value = 0;
    int decimals = -1;  // digits seen after the point; -1 before it
    for (char c : field) {
        if (c == '.') decimals = 0;
        else if (c >= '0' && c <= '9' && decimals < 2) {
            value = value * 10 + (c - '0');
            if (decimals >= 0) ++decimals;
        }
    }
    for (int d = std::max(decimals, 0); d < 2; ++d) value *= 10;
    return value;
}

// The demo delivery notes are what the document window would have saved:
// each line's amount is its quantity times its price, each note's total is
// the sum of its lines, and every article is in the articles file.
TEST_F(BundledShopTest, TheDemoDeliveryNotesAddUp) {
    const std::filesystem::path shop = std::filesystem::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio";
    const auto read = [&](const char* name) {
        std::filesystem::copy_file(shop / name, std::filesystem::path(dir.path()) / name);
        return dir.read(name);
    };
    const std::string notes = read("albaranes.FD"), lines = read("alblineas.FD"), articles = read("articulos.FD");
    std::map<std::string, long long> totals;
    for (std::size_t at = 0; at + 49 <= lines.size(); at += 49) {
        const std::string_view line = std::string_view(lines).substr(at, 49);
        const long long amount = hundredths(line.substr(37, 12));
        EXPECT_EQ(hundredths(line.substr(19, 8)) * hundredths(line.substr(27, 10)), amount * 100) << line;
        totals[std::string(line.substr(0, 6))] += amount;
        bool found = false;
        for (std::size_t a = 0; a + 60 <= articles.size(); a += 60) found = found || articles.compare(a, 10, line.substr(9, 10)) == 0;
        EXPECT_TRUE(found) << line;
    }
    ASSERT_EQ(notes.size(), 2u * 32);
    for (std::size_t at = 0; at + 32 <= notes.size(); at += 32)
        EXPECT_EQ(hundredths(std::string_view(notes).substr(at + 20, 12)), totals[notes.substr(at, 6)]) << notes.substr(at, 32);
}

}  // namespace
}  // namespace vtl::data
