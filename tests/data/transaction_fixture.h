// Two record files laid out for transaction tests: three customers, two
// lines and a deleted line (so that an insert reuses a record), saved and
// closed; and the work of a document save over both files.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "data/crash_harness.h"
#include "data/data_fixture.h"
#include "data/navigation.h"
#include "data/record_edit.h"

namespace vtl::test {

using data::dat_close_all;
using data::dat_delete;
using data::dat_find;
using data::dat_open;
using data::dat_rewrite;
using data::dat_set_buffer;
using data::dat_record_number;

inline const PairLayout kClientesLayout{36, {{{0, 6}}, {{26, 10}, {0, 6}}}};
inline const PairLayout kLineasLayout{20, {{{0, 10}}}};

class TransactionTest : public DataTest {
public:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(dat_open(kClientes, 0), 2);
        ASSERT_EQ(dat_open(kLineas, 0), 2);
        ASSERT_EQ(insert(kClientes, cliente("000001", "Ana", "Zaragoza")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000002", "Luis", "Madrid")), 0);
        ASSERT_EQ(insert(kClientes, cliente("000003", "Eva", "Huesca")), 0);
        ASSERT_EQ(insert(kLineas, linea("A1", "1", "PAN")), 0);
        ASSERT_EQ(insert(kLineas, linea("A1", "2", "LECHE")), 0);
        // A deleted line, so that an insert reuses a record.
        ASSERT_EQ(insert(kLineas, linea("A0", "1", "SAL")), 0);
        ASSERT_EQ(dat_delete(kLineas, 0), 0);
        ASSERT_EQ(dat_close_all(), 0);
        before_ = files();
    }

    std::map<std::string, std::string> files() const {
        return {{"clientes.FD", dir.read("clientes.FD")}, {"lineas.FD", dir.read("lineas.FD")}};
    }
    void open_both() {
        ASSERT_LT(dat_open(kClientes, 0), core::err::kFirstError);
        ASSERT_LT(dat_open(kLineas, 0), core::err::kFirstError);
    }

    // A save of a document: a customer renamed, a line changed, a line
    // removed, two lines added (one over the deleted record, one past the
    // end) and a new customer. The first failure is the answer.
    static core::ErrCode save_work_steps() {
        const auto step = [](std::initializer_list<std::function<core::ErrCode()>> calls) {
            for (const auto& call : calls)
                if (const core::ErrCode e = call(); e >= core::err::kFirstError || e == 0xFFFF) return e;
            return core::ErrCode{0};
        };
        return step({
            [] { return dat_find(kClientes, 1, core::strval_of("000002"), 0); },
            [] { return dat_set_buffer(kClientes, 1, core::strval_of(cliente("000002", "Luis", "Avila"))); },
            [] { return dat_rewrite(kClientes); },
            [] { return dat_find(kLineas, 1, core::strval_of(linea("A1", "1").substr(0, 10)), 0); },
            [] { return dat_set_buffer(kLineas, 1, core::strval_of(linea("A1", "1", "HARINA"))); },
            [] { return dat_rewrite(kLineas); },
            [] { return dat_find(kLineas, 1, core::strval_of(linea("A1", "2").substr(0, 10)), 0); },
            [] { return dat_delete(kLineas, 0); },
            [] { return insert(kLineas, linea("A2", "1", "ACEITE")); },
            [] { return insert(kLineas, linea("A2", "2", "VINO")); },
            [] { return insert(kClientes, cliente("000004", "Pepe", "Teruel")); },
        });
    }

    void expect_pairs_agree(const std::string& where) const {
        EXPECT_EQ(test::pair_problem(dir.read("clientes.FD"), dir.read("clientes.DIR"), kClientesLayout), "") << where;
        EXPECT_EQ(test::pair_problem(dir.read("lineas.FD"), dir.read("lineas.DIR"), kLineasLayout), "") << where;
    }

    std::map<std::string, std::string> before_;
};

inline core::ErrCode save_work() { return TransactionTest::save_work_steps(); }


}  // namespace vtl::test
