// Walks within a limit and a condition, counts, finds that read only when
// asked, key fill and key values, on the two-key customers file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/context.h"
#include "data/data_fixture.h"
#include "data/field_operands.h"
#include "data/key_ranges.h"
#include "data/navigation.h"

namespace vtl::data {
namespace {

using core::strval_of;

// The fixture adds two helpers over the five-customer file; walk turns a run of dat_locate answers
// into one string of codes, so each case compares a single string.
class KeyRangesTest : public test::FiveCustomersTest {
protected:
    // The codes a walk visits: dat_locate with the flags (first test
    // without moving), then with 0x80 until it answers 2.
    static std::string walk(std::uint8_t flags, std::string_view limit, std::string_view condition) {
        std::string codes;
        std::uint8_t f = flags;
        // The loop stops after ten hits and appends "...", so a walk that never answers 2 fails
        // its comparison instead of running forever.
        for (int i = 0; i < 10; ++i) {
            const core::ErrCode s = dat_locate(kClientes, f, strval_of(condition), strval_of(limit), nullptr);
            // Any answer other than 0 or 2 is appended as "error N", so a bad condition such as an
            // unknown field shows up in the expected string, e.g. "error 147".
            if (s != 0) return s == 2 ? codes : codes + "error " + std::to_string(s);
            // Bytes 2 to 5 are the last four digits of the six-byte code, e.g. "000020" gives
            // "0020".
            codes += working(kClientes).substr(2, 4) + " ";
            // The caller's direction bits are kept, so a backward walk stays backward on every
            // later call.
            f = static_cast<std::uint8_t>(flags | move_flag::kScanFirst);
        }
        return codes + "...";
    }
    // The first six bytes of the working record are the customer code.
    static std::string code() { return working(kClientes).substr(0, 6); }
};

TEST_F(KeyRangesTest, WalksWithinLimitAndCondition) {
    using namespace move_flag;
    struct Case {
        int key;
        const char* start;
        std::uint8_t flags;
        const char* limit;
        const char* condition;
        const char* codes;
    };
    const Case cases[] = {
        {1, "", kNext, "", "", "0010 0020 0030 0040 0110 "},
        {1, "00002", kNext, "00003", "", "0020 0030 "},       // first five bytes not greater
        {1, "00001", kNext, "00001", "", "0010 "},
        {1, "0001", kNext, "0000", "", ""},                   // the first record is outside already
        {1, "00004", kPrevious, "00002", "", "0040 0030 0020 "},  // backwards: not smaller
        {1, "", kNext, "", "CIUDAD{clientes}=='Huesca*'", "0020 0110 "},
        {1, "", kNext, "", "CIUDAD{clientes}=='Madrid*'", ""},
        {2, "Huesca", kNext, "Huesca", "", "0020 0110 "},     // by town, then code
        {2, "Teruel", kNext, "T", "", "0040 "},
        {1, "", kPrevious | kNear, "", "", "0010 "},          // before the start ends the walk
        {1, "", kNext, "", "NADA{clientes}", "error 147"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.limit + " / " + c.condition);
        // A near find answers 0 on an exact match and 1 on the next greater key. Either leaves a
        // record to start from; 2 would mean nothing at or past the start. Example: "00002"
        // near-finds 000020; the limit "00003" keeps 000020 and 000030, and 000040, whose first
        // five bytes "00004" are greater, ends the walk.
        ASSERT_LT(dat_find(kClientes, c.key, strval_of(c.start), find_flag::kNear), 2);
        EXPECT_EQ(walk(c.flags, c.limit, c.condition), c.codes);
    }
}

// The progress callback is a plain function pointer with no capture, so what it sees is kept in a
// global, cleared at the start of the test.
std::string g_seen;
core::ErrCode note_progress(core::StrVal first_field) {
    g_seen += std::string(first_field.view()) + " ";
    // Each town is 10 bytes plus a space, 11 in all: two towns give 22, the third gives 33, past
    // 30, and the callback cancels.
    return g_seen.size() > 30 ? core::err::kCancelled : 0;
}

TEST_F(KeyRangesTest, ProgressSeesTheKeysFirstFieldAndMayCancel) {
    g_seen.clear();
    ASSERT_EQ(dat_find(kClientes, 2, strval_of(""), find_flag::kNear), 1);
    // Key 2 begins with the town.
    EXPECT_EQ(dat_locate(kClientes, move_flag::kNext, strval_of("CODIGO{clientes}=='000040'"), strval_of(""),
                         &note_progress),
              0);
    // Huesca appears once though it holds two records, and the walk stops at Teruel, where 000040
    // matches.
    EXPECT_EQ(g_seen, "Huesca     Teruel     ");
    // The condition "0" never holds, so the walk runs on past Teruel to Zaragoza, the third town,
    // where the callback cancels.
    EXPECT_EQ(dat_locate(kClientes, move_flag::kNext | move_flag::kScanFirst, strval_of("0"), strval_of(""),
                         &note_progress),
              122);
    EXPECT_EQ(g_seen, "Huesca     Teruel     Zaragoza   ");
}

TEST_F(KeyRangesTest, LimitCheck) {
    using namespace move_flag;
    ASSERT_EQ(dat_find(kClientes, 1, strval_of("000020"), 0), 0);
    // The current record is 000020. Going forward, a limit stops when the record's prefix is
    // greater: "00002" passes, while "00001" is exceeded and answers 2.
    EXPECT_EQ(dat_limit_check(kClientes, kNext, strval_of("")), 0);
    EXPECT_EQ(dat_limit_check(kClientes, kNext, strval_of("00002")), 0);
    EXPECT_EQ(dat_limit_check(kClientes, kNext, strval_of("00001")), 2);
    // Going backward, the record stops when its prefix is smaller than the limit: "00002" against
    // "00003" answers 2.
    EXPECT_EQ(dat_limit_check(kClientes, kPrevious, strval_of("00001")), 0);
    EXPECT_EQ(dat_limit_check(kClientes, kPrevious, strval_of("00003")), 2);
    // The move reads 000030 into the buffer even though its prefix "00003" is past the limit, as
    // the next line shows.
    EXPECT_EQ(dat_move_within(kClientes, kNext, strval_of("00002")), 2);   // 000030
    EXPECT_EQ(code(), "000030");
    // A file status of 2 or more is the answer whatever the limit.
    EXPECT_EQ(dat_find(kClientes, 1, strval_of("9"), 0), 2);
    EXPECT_EQ(dat_limit_check(kClientes, kNext, strval_of("")), 2);
    EXPECT_EQ(dat_move(kClientes, kClear), 3);
    EXPECT_EQ(dat_limit_check(kClientes, kNext, strval_of("")), 3);
}

TEST_F(KeyRangesTest, CountsLeaveTheFileAsItWas) {
    ASSERT_EQ(dat_find(kClientes, 1, strval_of("000030"), 0), 0);
    // The working record is edited, so any reread or overwrite by the count would show in the
    // comparison at 361.
    set_working(kClientes, cliente("000030", "edited"));
    const std::string before = working(kClientes);
    struct Case {
        int key;
        const char* start;
        const char* limit;
        const char* condition;
        std::uint32_t count;
    };
    const Case cases[] = {
        {1, "", "", "", 5},
        {1, "00002", "", "", 4},
        {1, "", "0000", "", 4},
        {2, "Huesca", "Huesca", "", 2},
        {1, "", "", "CIUDAD{clientes}=='Zaragoza*'", 2},
        {1, "", "", "0", 0},
        {1, "9", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.limit + " / " + c.condition);
        // The count starts at 99, so every case, the zero ones included, proves that the count
        // writes its result.
        std::uint32_t n = 99;
        EXPECT_EQ(dat_count(kClientes, c.key, strval_of(c.start), strval_of(c.limit), strval_of(c.condition), n), 0);
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(working(kClientes), before);
        EXPECT_EQ(data_context().ctrl[kClientes - 1].current_key, 1);
        EXPECT_EQ(dat_status(kClientes), 0);
        EXPECT_EQ(dat_record_number(kClientes), 0u);   // 000030 was inserted first
    }
    std::uint32_t n = 0;
    // The failing condition still leaves the working record untouched.
    EXPECT_EQ(dat_count(kClientes, 1, strval_of(""), strval_of(""), strval_of("NADA{clientes}"), n), 147);
    EXPECT_EQ(working(kClientes), before);
}

TEST_F(KeyRangesTest, PeekReadsOnlyTheAskedPart) {
    set_working(kClientes, cliente("XXXXXX"));
    EXPECT_EQ(dat_peek(kClientes, 1, strval_of("000020"), 0), 0);
    EXPECT_EQ(code(), "XXXXXX");
    // With 0 nothing is read into either buffer. With 2 only the saved copy gets the record, and
    // with 3 the working record does; the current key changes as for a find.
    EXPECT_EQ(dat_record_number(kClientes), 2u);   // the position moved all the same
    EXPECT_EQ(dat_peek(kClientes, 1, strval_of("000020"), 2), 0);
    EXPECT_EQ(code(), "XXXXXX");
    EXPECT_EQ(saved(kClientes), cliente("000020", "Luis", "Huesca"));
    EXPECT_EQ(dat_peek(kClientes, 2, strval_of("Teruel"), 3), 0);
    EXPECT_EQ(working(kClientes), cliente("000040", "Pepe", "Teruel"));
    EXPECT_EQ(data_context().ctrl[kClientes - 1].current_key, 2);
    // A peek that finds nothing leaves the working record holding 000040.
    EXPECT_EQ(dat_peek(kClientes, 1, strval_of("9"), 3), 2);
    EXPECT_EQ(code(), "000040");
}

TEST_F(KeyRangesTest, FindWithKeyFill) {
    // No match: the buffer is cleared and the value goes into the key's fields.
    EXPECT_EQ(dat_find(kClientes, 1, strval_of("000015"), find_flag::kKeyFill), 1);
    EXPECT_EQ(working(kClientes), cliente("000015"));
    // With kNear the next greater record, 000020, is read instead of filling, and the answer stays
    // 1.
    EXPECT_EQ(dat_find(kClientes, 1, strval_of("000015"), find_flag::kKeyFill | find_flag::kNear), 1);
    EXPECT_EQ(code(), "000020");   // near reads instead
    // Key 2 is town then code: the value is sliced by those fields' widths.
    EXPECT_EQ(dat_find(kClientes, 2, strval_of("Madrid    000077"), find_flag::kKeyFill), 1);
    EXPECT_EQ(working(kClientes), cliente("000077", "", "Madrid"));
    // On a match nothing is filled; the found record is read, and the answer is 0.
    EXPECT_EQ(dat_find(kClientes, 2, strval_of("Zaragoza  000010"), find_flag::kKeyFill), 0);
    EXPECT_EQ(working(kClientes), cliente("000010", "Ana", "Zaragoza"));
    // A short value fills what it reaches.
    EXPECT_EQ(dat_find(kClientes, 2, strval_of("Vigo"), find_flag::kKeyFill), 1);
    EXPECT_EQ(working(kClientes), cliente("", "", "Vigo"));
}

TEST_F(KeyRangesTest, KeyFillOfAPartInNoField) {
    ASSERT_EQ(declare_file(3, strval_of("corto"), strval_of(dir.runtime())), 0);
    ASSERT_EQ(declare_field(strval_of("A"), 4, 'A'), 0);
    const std::array<KeyPart, 2> key = {KeyPart{0, 4}, KeyPart{4, 2}};
    ASSERT_EQ(declare_key(3, key), 0);
    ASSERT_EQ(dat_open(3, 0), 2);
    // The key's second part, bytes 4 to 6, lies in no declared field, so the fill is refused and
    // the four-byte working record stays blank.
    EXPECT_EQ(dat_key_fill(3, 1, strval_of("abcdef")), 141);
    EXPECT_EQ(working(3), "    ");
}

TEST_F(KeyRangesTest, KeyValues) {
    ASSERT_EQ(dat_find(kClientes, 2, strval_of("Teruel"), 0), 0);
    set_working(kClientes, cliente("000099", "Pepe", "Soria"));
    std::string v;
    // kKeepKey uses key 2 from the find, and source 1 takes the working record, so the edited town
    // and code show.
    EXPECT_EQ(dat_key_value(kClientes, kKeepKey, 1, v), 0);
    EXPECT_EQ(v, "Soria     000099");
    // Source 2 gives the record as read, Teruel 000040, not the edited working copy.
    EXPECT_EQ(dat_key_value(kClientes, 2, 2, v), 0);
    EXPECT_EQ(v, "Teruel    000040");
    EXPECT_EQ(dat_key_value(kClientes, 1, 2, v), 0);
    EXPECT_EQ(v, "000040");
    // Key 3 and source 3 are both out of range and answer the same error.
    EXPECT_EQ(dat_key_value(kClientes, 3, 1, v), 168);
    EXPECT_EQ(dat_key_value(kClientes, 1, 3, v), 168);
}

}  // namespace
}  // namespace vtl::data
