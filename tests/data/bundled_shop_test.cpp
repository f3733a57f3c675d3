// The bundled shop's dictionary and demo data (apps/ventalio): the
// dictionary loads, and each file's index lists every live record once per
// key, in key order, as the engine would have written it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/data_fixture.h"
#include "data/dictionary.h"
#include "data/key_value.h"
#include "data/navigation.h"

namespace vtl::data {
namespace {

class BundledShopTest : public test::DataTest {};

TEST_F(BundledShopTest, IndexesListEveryRecordInKeyOrder) {
    const std::filesystem::path shop = std::filesystem::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio";
    for (const char* name : {"VTDICC.DAT", "clientes.FD", "clientes.DIR", "articulos.FD", "articulos.DIR"})
        std::filesystem::copy_file(shop / name, std::filesystem::path(dir.path()) / name);
    ASSERT_EQ(dict_load(dir.runtime(), "VT", ""), 0) << error_text();
    struct Case {
        const char* name;
        std::uint32_t records;
        int keys;
    };
    const Case cases[] = {{"clientes", 5, 2}, {"articulos", 6, 2}};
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

}  // namespace
}  // namespace vtl::data
