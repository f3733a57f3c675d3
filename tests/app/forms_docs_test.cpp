// The examples of docs/forms.md, run as written in a copy of the test shop
// (shop_docs.h says how each block is used).
#include <gtest/gtest.h>

#include "shop_docs.h"

namespace vtl::test {
namespace {

TEST(FormsDocs, EveryExampleRunsAsWritten) { EXPECT_GE(run_shop_examples("forms.md", "vtl-forms-docs"), 5); }

}  // namespace
}  // namespace vtl::test
