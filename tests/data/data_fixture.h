// A started core with the variable store, an empty set of record file
// declarations and a fresh folder that is also the current folder (where
// lock files go). Every record file still open is closed afterwards.
//
// declare_shop() declares two files in that folder:
//   1 "clientes": CODIGO 6 A, NOMBRE 20 A, CIUDAD 10 A (L = 36);
//     key 1 CODIGO, key 2 CIUDAD + CODIGO.
//   2 "lineas": DOC 6 A, N_LINE 4 N, ART 10 A (L = 20); key 1 DOC + N_LINE.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "data/declarations.h"
#include "data/field_operands.h"
#include "data/record_buffer.h"
#include "data/record_edit.h"
#include "data/record_io.h"
#include "data/record_file.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/os_file.h"
#include "platform/temp_folder.h"

namespace vtl::test {

class DataTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_EQ(expr::sysvars_create(), 0);
        data::declarations_clear();
        ASSERT_FALSE(dir.path().empty());
        char* cwd = ::getcwd(nullptr, 0);
        old_cwd_ = cwd ? cwd : "";
        ::free(cwd);
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }
    void TearDown() override {
        platform::os_fault_clear();
        data::dat_close_all();
        data::declarations_clear();
        if (!old_cwd_.empty()) (void)::chdir(old_cwd_.c_str());
        expr::vars_free();
        core::err_clear();
        CoreTest::TearDown();
    }

    static constexpr int kClientes = 1;
    static constexpr int kLineas = 2;

    void declare_shop() {
        folder_ = dir.runtime();
        ASSERT_EQ(data::declare_file(1, core::strval_of("clientes"), core::strval_of(folder_)), 0);
        ASSERT_EQ(data::declare_field(core::strval_of("CODIGO"), 6, 'A'), 0);
        ASSERT_EQ(data::declare_field(core::strval_of("NOMBRE"), 20, 'A'), 0);
        ASSERT_EQ(data::declare_field(core::strval_of("CIUDAD"), 10, 'A'), 0);
        const std::array<data::KeyPart, 1> by_code = {data::KeyPart{0, 6}};
        const std::array<data::KeyPart, 2> by_city = {data::KeyPart{26, 10}, data::KeyPart{0, 6}};
        ASSERT_EQ(data::declare_key(kClientes, by_code), 0);
        ASSERT_EQ(data::declare_key(kClientes, by_city), 0);
        ASSERT_EQ(data::declare_file(2, core::strval_of("lineas"), core::strval_of(folder_)), 0);
        ASSERT_EQ(data::declare_field(core::strval_of("DOC"), 6, 'A'), 0);
        ASSERT_EQ(data::declare_field(core::strval_of("N_LINE"), 4, 'N'), 0);
        ASSERT_EQ(data::declare_field(core::strval_of("ART"), 10, 'A'), 0);
        const std::array<data::KeyPart, 1> by_line = {data::KeyPart{0, 10}};
        ASSERT_EQ(data::declare_key(kLineas, by_line), 0);
    }

    // A customer record: code, name and city, each padded to its width.
    static std::string cliente(std::string_view code, std::string_view name = "", std::string_view city = "") {
        return pad(code, 6) + pad(name, 20) + pad(city, 10);
    }
    static std::string linea(std::string_view doc, std::string_view line, std::string_view art = "") {
        return pad(doc, 6) + pad(line, 4) + pad(art, 10);
    }
    static std::string pad(std::string_view s, std::size_t width) {
        std::string out(s.substr(0, width));
        out.append(width - out.size(), ' ');
        return out;
    }

    // The working record of a file.
    static std::string working(int file) { return str(data::dat_get_buffer(file, 1)); }
    static std::string saved(int file) { return str(data::dat_get_buffer(file, 2)); }
    static void set_working(int file, std::string_view record) {
        ASSERT_EQ(data::dat_set_buffer(file, 1, core::strval_of(record)), 0);
    }
    // Puts the record into the working record and inserts it.
    static core::ErrCode insert(int file, std::string_view record) {
        if (data::dat_set_buffer(file, 1, core::strval_of(record)) != 0) return 0xFFFF;
        return data::dat_insert(file);
    }

    // An index file as its bytes: F, N, the free list, then each key's list.
    static std::string index_bytes(const std::vector<std::uint32_t>& free_list,
                                   std::initializer_list<std::vector<std::uint32_t>> lists) {
        std::string out;
        const auto put = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        put(static_cast<std::uint32_t>(free_list.size()));
        put(lists.size() == 0 ? 0 : static_cast<std::uint32_t>(lists.begin()->size()));
        for (auto v : free_list) put(v);
        for (const auto& l : lists)
            for (auto v : l) put(v);
        return out;
    }

    static std::string error_text() { return str(core::env_get(core::env::kEnvVar, core::env::kErrorText)); }

    TempFolder dir;

private:
    std::string folder_;
    std::string old_cwd_;
};

// The customers file open and current with five customers out of key
// order (two in Zaragoza, two in Huesca, one in Teruel), and field
// references answered by the data layer: the file the walks, counts and
// selections go over.
class FiveCustomersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(data::dat_open(kClientes, 0x08), 2);
        const char* rows[][3] = {{"000030", "Eva", "Zaragoza"}, {"000010", "Ana", "Zaragoza"},
                                 {"000020", "Luis", "Huesca"},  {"000040", "Pepe", "Teruel"},
                                 {"000110", "Rosa", "Huesca"}};
        for (const auto& r : rows) ASSERT_EQ(insert(kClientes, cliente(r[0], r[1], r[2])), 0);
        data::field_operands_install();
    }
    void TearDown() override {
        data::field_operands_remove();
        DataTest::TearDown();
    }
};

}  // namespace vtl::test
