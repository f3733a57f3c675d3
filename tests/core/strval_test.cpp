/*
 * Tests StrVal, a pointer and length that can instead carry an error code, and the pending-error
 * record kept by the fixture. strval_error_of reads 0 from any text, the code from an error value,
 * and 0xFFFF from a null pointer of length 0. The pending-error tests show which raises replace
 * the recorded error and that err_clear resets it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/pending_error.h"
#include "core/strval.h"
#include "core_fixture.h"

namespace vtl::core {
namespace {

TEST(StrVal, ErrorOfDistinguishesTextErrorAndNull) {
    // A null pointer of length 0 reads as 0xFFFF, unlike the empty text, which reads as 0.
    EXPECT_EQ(strval_error_of(StrVal{nullptr, 0}), 0xFFFF);
    EXPECT_EQ(strval_error_of(strval_error(159)), 159);
    EXPECT_EQ(strval_error_of(strval_empty()), 0);
    EXPECT_TRUE(strval_empty().is_text());
}

TEST(StrVal, FromCstrOfNullIs163AndLengthOverLimitIs146) {
    EXPECT_EQ(strval_error_of(strval_from_cstr(nullptr)), 163);
    EXPECT_EQ(strval_from_cstr("abc").len, 3);
    // 65535 bytes is the longest accepted length; 65536 gives 146.
    std::string big(65536, 'x');
    EXPECT_EQ(strval_error_of(strval_make(big.data(), big.size())), 146);
    EXPECT_EQ(strval_make(big.data(), 65535).len, 65535);
}

TEST(StrVal, OrTestsOnlyTheLength) {
    const StrVal b = strval_of("b");
    EXPECT_EQ(strval_or(strval_empty(), b).ptr, b.ptr);
    // An error value has a non-zero length and is therefore kept.
    EXPECT_EQ(strval_error_of(strval_or(strval_error(147), b)), 147);
    // A null value also has length 0, so the second value is chosen.
    EXPECT_EQ(strval_or(StrVal{nullptr, 0}, b).ptr, b.ptr);
}

TEST(StrVal, CopyBytesClipsAndAllowsOverlap) {
    char buf[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Copying "XYZ" at offset 6 of an 8-byte buffer is clipped to "XY".
    EXPECT_EQ(strval_copy_bytes(buf, 8, 6, strval_of("XYZ")), 0);
    EXPECT_EQ(std::string(buf, 8), "abcdefXY");
    // The source overlaps the destination: "abcd" copied to offset 1 gives "aabcdfXY", as a
    // forward byte-by-byte copy would not.
    EXPECT_EQ(strval_copy_bytes(buf, 8, 1, StrVal{buf, 4}), 0);
    EXPECT_EQ(std::string(buf, 8), "aabcdfXY");
    // An error source returns its code, and an empty source copies nothing and returns 0.
    EXPECT_EQ(strval_copy_bytes(buf, 8, 0, strval_error(150)), 150);
    EXPECT_EQ(strval_copy_bytes(buf, 8, 0, strval_empty()), 0);
}

using PendingErrorTest = test::CoreTest;

TEST_F(PendingErrorTest, FirstSeriousErrorWinsUnlessForced) {
    // With level 1, code 127 leaves nothing pending while 145 is recorded and returned. A later
    // raise at level 1 or 0 does not replace it; level 2 does.
    err_raise(1, Origin::ExpExec, 127);
    EXPECT_EQ(err_pending().code, 0);
    EXPECT_EQ(err_raise(1, Origin::ExpExec, 145), 145);
    err_raise(1, Origin::DynStrings, 159);
    EXPECT_EQ(err_pending().code, 145);
    EXPECT_EQ(err_pending().origin, Origin::ExpExec);
    err_raise(0, Origin::DynStrings, 159);
    EXPECT_EQ(err_pending().code, 145);
    err_raise(2, Origin::DynStrings, 159);
    EXPECT_EQ(err_pending().code, 159);
    EXPECT_EQ(err_pending().origin, Origin::DynStrings);
    err_clear();
    EXPECT_EQ(err_pending().code, 0);
    EXPECT_EQ(err_pending().origin, Origin::None);
}

// With condition 0 the value comes back unchanged; otherwise an error value carrying the code is
// returned and the code becomes pending.
TEST_F(PendingErrorTest, RaiseValueAnswersTheErrorOnlyWhenTheConditionHolds) {
    const StrVal v = strval_of("ok");
    EXPECT_EQ(err_raise_value(0, Origin::ExpExec, 147, v).ptr, v.ptr);
    EXPECT_EQ(strval_error_of(err_raise_value(1, Origin::ExpExec, 147, v)), 147);
    EXPECT_EQ(err_pending().code, 147);
}

}  // namespace
}  // namespace vtl::core
