// A started core for the formatting tests: the formatting reads its own
// defaults for the system variables, and the locale
// copy is taken from (0, 0). kSpanishLocale is what the start-up stores.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"

namespace vtl::test {

// Message 0019, NUL, message 0117, NUL and a blank.
inline const std::string kSpanishLocale =
    std::string(",.'0123456789,-D',' NS','  ,NO,SI'") + '\0' +
    "'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,"
    "Diciembre','[D] de [M] de [Y]'" +
    '\0' + " ";

class FormatTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        expr::format_context().sysvar = nullptr;
        ASSERT_EQ(expr::locale_refresh(), 0);
    }
    void TearDown() override {
        expr::format_context().sysvar = nullptr;
        CoreTest::TearDown();
    }
    // The Spanish locale as the start-up stores it, and the language "ES".
    static void use_spanish_locale() {
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLocale, core::strval_of(kSpanishLocale)), 0);
        ASSERT_EQ(expr::locale_refresh(), 0);
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kLangCode, core::strval_of("ES")), 0);
    }
};

}  // namespace vtl::test
