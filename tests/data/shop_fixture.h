// The test shop (tests/fixtures/shop) copied into the test's folder, which
// is also the current folder, with its dictionary loaded and the record
// functions of the expression language installed:
//   1 "clientes": CODIGO 6, NOMBRE 30, NIF 12, POBLACION 20, TELEFONO 9
//     (L = 77); key 1 CODIGO, key 2 NOMBRE. Five records, the fourth
//     deleted (its number on the free list): 000001 "Ferretería López
//     S.L.", 000002 "Ángel Martín Pérez", 000003 "bodegas del Sur",
//     000005 "Ñandú Textil S.A.". Its self-relation 1R1K1=K$ finds
//     K$ by key 1, so that FILEREL(1;1;1;4) inserts the working record.
//   2 "articulos": ARTICULO 10, DESCRIP 30, PRECIO N10, IVA N2, STOCK N8
//     (L = 60); key 1 ARTICULO, key 2 DESCRIP. Five records: A001, A002,
//     B010, B020 (stock -3) and C100.
//   3 "facturas" (N and D fields), 4 "lineas" (with N_LINE and no key
//     line, so its default key): no disk files.
#pragma once

#include <filesystem>
#include <string>

#include "core/arena.h"
#include "data/data_fixture.h"
#include "data/dictionary.h"
#include "data/record_functions.h"
#include "expr/language/evaluator.h"

namespace vtl::test {

inline std::string test_shop_folder() { return std::string(VENTALIO_SOURCE_DIR) + "/tests/fixtures/shop"; }

class ShopTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(test_shop_folder()))
            std::filesystem::copy_file(entry.path(), std::filesystem::path(dir.path()) / entry.path().filename());
        ASSERT_EQ(data::dict_load(dir.runtime(), "VT", ""), 0) << error_text();
        data::record_functions_install();
    }
    void TearDown() override {
        data::record_functions_remove();
        DataTest::TearDown();
    }

    static constexpr int kArticulos = 2;
    static constexpr int kFacturas = 3;
    static constexpr int kLineasShop = 4;

    // The value as text, or "error N".
    static std::string eval(std::string_view text) {
        core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(core::strval_of(text));
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return str(v);
    }
};

}  // namespace vtl::test
