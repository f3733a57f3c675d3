// A started core (arena of 512 entries) for each test, stopped afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/context.h"

namespace vtl::test {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::core_configure(512, core::kKeepCapacity);
        ASSERT_EQ(core::core_start(), 0);
    }
    void TearDown() override { core::core_stop(); }
};

inline std::string str(core::StrVal v) { return std::string(v.view()); }

}  // namespace vtl::test
