// A started core, a fresh temporary folder and a clean handle table for each
// test of the file service; every handle a test left open is closed and the
// failure switch of the file layer is disarmed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/core_fixture.h"
#include "core/file_service.h"
#include "platform/os_file.h"
#include "platform/temp_folder.h"

namespace vtl::test {

class FileTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        core::err_clear();
    }
    void TearDown() override {
        platform::os_fault_clear();
        for (core::FileHandle h = core::kFirstFileHandle; h < core::kFileHandles; ++h) core::file_close(h);
        CoreTest::TearDown();
    }

    // The runtime name of a path below the folder; kept alive by the fixture
    // so that the StrVal stays valid for the whole test.
    core::StrVal name(std::string_view rel) { return core::strval_of(names_.emplace_back(dir.runtime(rel))); }

    static std::string error_text() { return str(core::env_get(core::env::kEnvVar, core::env::kErrorText)); }
    static core::PendingError pending() { return core::err_pending(); }

    TempFolder dir;

private:
    std::deque<std::string> names_;
};

}  // namespace vtl::test
