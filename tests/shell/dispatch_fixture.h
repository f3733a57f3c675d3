// A started expression engine whose window dispatcher can be replaced by
// one that only records what it is asked (the code and parameters of the
// last window command); the runtime's dispatcher comes back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "expr/expr_fixture.h"
#include "shell/context.h"

namespace vtl::test {

inline std::uint32_t g_code = 0;
inline std::string g_parameters;

inline core::ErrCode capture(std::uint32_t code, core::StrVal parameters) {
    g_code = code;
    g_parameters = std::string(parameters.view());
    return 0;
}

class DispatchTest : public ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        saved_ = shell::shell_context().dispatcher;
        g_code = 0;
        g_parameters.clear();
    }
    void TearDown() override {
        shell::shell_context().dispatcher = saved_;
        ExprTest::TearDown();
    }
    // Window commands are recorded, not run.
    static void capture_commands() { shell::shell_context().dispatcher = &capture; }

private:
    shell::WindowDispatcher saved_ = nullptr;
};

}  // namespace vtl::test
