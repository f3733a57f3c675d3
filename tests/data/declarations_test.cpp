// The declaration tables: fields take their offsets from the record length
// so far, keys are numbered per file, and the limits answer their codes.
#include <gtest/gtest.h>

#include <array>

#include "core/core_fixture.h"
#include "data/declarations.h"

namespace vtl::data {
namespace {

using test::str;

// Clearing the declaration tables on both sides of each test makes file numbering, key counts and
// the shared field-name section start from nothing.
class DeclarationsTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        declarations_clear();
    }
    void TearDown() override {
        declarations_clear();
        CoreTest::TearDown();
    }
};

// Fields attach to the file declared last, so each declare_field call must follow the declare_file
// it belongs to.
TEST_F(DeclarationsTest, FieldsFollowOneAnotherInTheLastDeclaredFile) {
    ASSERT_EQ(declare_file(1, core::strval_of("clientes"), core::strval_of("C:\\datos")), 0);
    ASSERT_EQ(declare_field(core::strval_of("CODIGO"), 6, 'A'), 0);
    ASSERT_EQ(declare_field(core::strval_of("NOMBRE"), 30, 'A'), 0);
    ASSERT_EQ(declare_file(2, core::strval_of("lineas"), core::strval_of("")), 0);
    ASSERT_EQ(declare_field(core::strval_of("DOC"), 8, 'N'), 0);
    ASSERT_EQ(declare_field(core::strval_of("N_LINE"), 4, 'N'), 0);

    struct Case {
        int file;
        int field;
        std::uint16_t offset, width;
        char type;
    };
    // Offsets add up within a file and restart at 0 for the next one: CODIGO 0+6, NOMBRE 6+30
    // gives length 36; DOC 0+8, N_LINE 8+4 gives 12.
    const Case cases[] = {{1, 1, 0, 6, 'A'}, {1, 2, 6, 30, 'A'}, {2, 1, 0, 8, 'N'}, {2, 2, 8, 4, 'N'}};
    for (const Case& c : cases) {
        const auto fields = decl_fields(c.file);
        ASSERT_LE(c.field, static_cast<int>(fields.size()));
        const FieldDecl& f = fields[c.field - 1];
        EXPECT_EQ(f.file, c.file);
        EXPECT_EQ(f.number, c.field);
        EXPECT_EQ(f.offset, c.offset);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.type, c.type);
    }
    EXPECT_EQ(decl_file(1)->record_length, 36);
    EXPECT_EQ(decl_file(2)->record_length, 12);
    // The first argument of declare_file is the class code; the file number comes from the order
    // of declaration.
    EXPECT_EQ(decl_file(2)->class_code, 2);
    EXPECT_EQ(str(decl_file_name(2)), "lineas");
    EXPECT_EQ(str(decl_file_folder(1)), "C:\\datos");
    // Field names sit in one section whose numbers run on across files rather than restarting per
    // file.
    EXPECT_EQ(str(core::env_get(env_sect::kFieldNames, 3)), "N_LINE");
}

// Both files get class code 1 yet are numbered 1 and 2. Keys may be declared for file 2 before
// file 1, and each file numbers its keys in the order they arrive.
TEST_F(DeclarationsTest, KeysAreNumberedPerFileInAnyOrder) {
    ASSERT_EQ(declare_file(1, core::strval_of("a"), core::strval_of("")), 0);
    ASSERT_EQ(declare_file(1, core::strval_of("b"), core::strval_of("")), 0);
    const std::array<KeyPart, 2> two = {KeyPart{0, 4}, KeyPart{10, 2}};
    ASSERT_EQ(declare_key(2, std::span<const KeyPart>(two.data(), 1)), 0);
    ASSERT_EQ(declare_key(1, two), 0);
    ASSERT_EQ(declare_key(2, two), 0);
    EXPECT_EQ(decl_file(1)->key_count, 1);
    EXPECT_EQ(decl_file(2)->key_count, 2);
    // A key's length is the sum of its parts: 4, then 4 + 2 = 6.
    EXPECT_EQ(decl_key(2, 1)->length(), 4u);
    EXPECT_EQ(decl_key(2, 2)->length(), 6u);
    EXPECT_EQ(decl_key(1, 1)->parts[1].offset, 10);
    // Null both for a key number past the file's count and for a file never declared.
    EXPECT_EQ(decl_key(1, 2), nullptr);
    EXPECT_EQ(decl_key(3, 1), nullptr);
}

TEST_F(DeclarationsTest, LimitsAnswerTheirCodes) {
    EXPECT_EQ(declare_field(core::strval_of("X"), 1, 'A'), core::err::kFileOutBound);  // no file yet
    // Once the table is full, a further file answers the same code and the count stays at
    // kMaxFiles.
    for (int i = 0; i < kMaxFiles; ++i) ASSERT_EQ(declare_file(1, core::strval_of("f"), core::strval_of("")), 0);
    EXPECT_EQ(declare_file(1, core::strval_of("f31"), core::strval_of("")), core::err::kFileOutBound);
    EXPECT_EQ(decl_file_count(), kMaxFiles);

    const std::array<KeyPart, 6> six{};
    // File 31 lies past the table, which answers a different code from a bad part count.
    EXPECT_EQ(declare_key(31, std::span<const KeyPart>(six.data(), 1)), core::err::kNotHandled);
    // Zero parts and six parts are both refused, and five are accepted.
    EXPECT_EQ(declare_key(1, six), core::err::kLoadStrError);
    EXPECT_EQ(declare_key(1, std::span<const KeyPart>()), core::err::kLoadStrError);
    EXPECT_EQ(declare_key(1, std::span<const KeyPart>(six.data(), 5)), 0);

    // One field fills the record to 65535; a single more byte would pass that limit, so it is
    // refused and the length stays.
    ASSERT_EQ(declare_field(core::strval_of("BIG"), 65535, 'A'), 0);
    EXPECT_EQ(declare_field(core::strval_of("ONE"), 1, 'A'), core::err::kLoadStrError);
    EXPECT_EQ(decl_file(kMaxFiles)->record_length, 65535);
}

}  // namespace
}  // namespace vtl::data
