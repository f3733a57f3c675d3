// The examples of docs/maintenance.md, run as written in a copy of the test
// shop (shop_docs.h says how each block is used).
#include <gtest/gtest.h>

#include "shop_docs.h"

namespace vtl::test {
namespace {

TEST(MaintenanceDocs, EveryExampleRunsAsWritten) {
    EXPECT_EQ(run_shop_examples("maintenance.md", "vtl-maintenance-docs"), 4);
}

}  // namespace
}  // namespace vtl::test
