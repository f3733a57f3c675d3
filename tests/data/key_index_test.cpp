// The key index: its file format byte for byte, searches (prefix, unsigned
// bytes, blanks, equal keys), where inserts go, the reuse of free record
// numbers and lists that outgrow their room.
#include <gtest/gtest.h>

#include "data/data_fixture.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_value.h"
#include "data/navigation.h"
#include "data/record_io.h"

namespace vtl::data {
namespace {

class KeyIndexTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
        ASSERT_EQ(dat_open(kClientes, 0), 2);
    }
    // The codes of the records in key k's list, in list order.
    std::string codes(int key) {
        FileRef ref;
        EXPECT_EQ(dat_open_ref(kClientes, ref), 0);
        std::string out;
        for (std::uint32_t r : ref.index->list(key)) {
            EXPECT_EQ(dat_read_record(kClientes, r, 2), 0);
            out += (out.empty() ? "" : ",") + saved(kClientes).substr(0, 6);
        }
        return out;
    }
};

TEST_F(KeyIndexTest, TheIndexFileIsFreeListThenEachKeysListLittleEndian) {
    ASSERT_EQ(insert(kClientes, cliente("000300", "C", "Bilbao")), 0);  // record 0
    ASSERT_EQ(insert(kClientes, cliente("000100", "A", "Zamora")), 0);  // record 1
    ASSERT_EQ(insert(kClientes, cliente("000200", "B", "Avila")), 0);   // record 2
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000300"), 0), 0);
    ASSERT_EQ(dat_delete(kClientes, 0), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
    // F = 1, N = 2: 8 + 4F + 4NK = 8 + 4 + 16 bytes.
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({0}, {{1, 2}, {2, 1}}));
    const std::string data = dir.read("clientes.FD");
    ASSERT_EQ(data.size(), 3u * 36);
    // The deleted record keeps its bytes but the first.
    EXPECT_EQ(data.substr(0, 36), "\x1B" + cliente("000300", "C", "Bilbao").substr(1));
    EXPECT_EQ(data.substr(36), cliente("000100", "A", "Zamora") + cliente("000200", "B", "Avila"));
}

TEST_F(KeyIndexTest, SearchesComparePrefixesAsUnsignedBytes) {
    // Accented capitals (0xC1, 0xD1) sort after every ASCII letter.
    for (const char* code : {"ABC001", "ABC002", "ABD000", "abc000", "\xC1" "BC000", "\xD1" "U0000"})
        ASSERT_EQ(insert(kClientes, cliente(code)), 0);
    struct Case {
        const char* value;
        int status;
        const char* record;  // the code read, or "" when nothing is read
    };
    const Case cases[] = {
        {"ABC", 0, "ABC001"},              // prefix: the first of several
        {"ABC002", 0, "ABC002"},
        {"ABC0029999", 0, "ABC002"},       // cut to the key's length
        {"ABC003", 1, ""},                 // nearest is ABD000, not read without near
        {"a", 0, "abc000"},
        {"z", 1, ""},                      // before the accented codes
        {"\xC1", 0, "\xC1" "BC000"},
        {"\xFF", 2, ""},                   // past the end
        {"", 1, ""},                       // one blank: before every code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set_working(kClientes, cliente("------"));
        EXPECT_EQ(dat_find(kClientes, 1, core::strval_of(c.value), 0), c.status);
        EXPECT_EQ(working(kClientes).substr(0, 6), *c.record ? std::string(c.record) : "------");
    }
    // With near a status 1 reads the nearest record; status 2 never reads.
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("ABC003"), find_flag::kNear), 1);
    EXPECT_EQ(working(kClientes).substr(0, 6), "ABD000");
    set_working(kClientes, cliente("------"));
    EXPECT_EQ(dat_find(kClientes, 1, core::strval_of("\xFF"), find_flag::kNear), 2);
    EXPECT_EQ(working(kClientes).substr(0, 6), "------");
    EXPECT_EQ(dat_find(kClientes, 3, core::strval_of("A"), 0), core::err::kDataOutBound);
}

TEST_F(KeyIndexTest, KeyValuesJoinTheirPartsInPartOrder) {
    set_working(kClientes, cliente("000007", "Ana", "Lugo"));
    ASSERT_EQ(dat_copy_buffer(kClientes, CopyDirection::WorkingToSaved), 0);
    set_working(kClientes, cliente("000008", "Ana", "Vigo"));
    struct Case {
        int key, part;
        const char* value;
    };
    const Case cases[] = {
        {1, 1, "000008"}, {2, 1, "Vigo      000008"}, {2, 2, "Lugo      000007"}, {0, 2, "000007"},
    };
    for (const Case& c : cases) {
        core::ScratchScope scope;
        EXPECT_EQ(test::str(dat_key_value(kClientes, c.key, c.part)), c.value);
    }
    core::ScratchScope scope;
    EXPECT_EQ(core::strval_error_of(dat_key_value(kClientes, 3, 1)), core::err::kDataOutBound);
    EXPECT_EQ(core::strval_error_of(dat_key_value(kClientes, 1, 3)), core::err::kDataOutBound);
    EXPECT_EQ(core::strval_error_of(dat_key_value(kLineas, 1, 1)), core::err::kFileNotInit);
}

TEST_F(KeyIndexTest, EqualKeysGoAfterTheLastEqualAndAreFoundFromTheFirst) {
    // Key 2 is city + code: equal cities order by code; the first key part
    // alone finds the first of them.
    ASSERT_EQ(insert(kClientes, cliente("000002", "", "Lugo")), 0);
    ASSERT_EQ(insert(kClientes, cliente("000001", "", "Lugo")), 0);
    ASSERT_EQ(insert(kClientes, cliente("000003", "", "Lugo")), 0);
    ASSERT_EQ(insert(kClientes, cliente("000004", "", "Leon")), 0);
    EXPECT_EQ(codes(2), "000004,000001,000002,000003");
    EXPECT_EQ(dat_find(kClientes, 2, core::strval_of("Lugo"), 0), 0);
    EXPECT_EQ(working(kClientes).substr(0, 6), "000001");
    // Truly equal keys (same city and code) keep their order of arrival.
    ASSERT_EQ(insert(kClientes, cliente("000001", "second", "Lugo")), 6);
    ASSERT_EQ(insert(kClientes, cliente("000001", "third", "Lugo")), 6);
    EXPECT_EQ(dat_find(kClientes, 2, core::strval_of("Lugo      000001"), 0), 0);
    EXPECT_EQ(working(kClientes).substr(6, 6), "      ");
    EXPECT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    EXPECT_EQ(working(kClientes).substr(6, 6), "second");
    EXPECT_EQ(dat_move(kClientes, move_flag::kNext), 0);
    EXPECT_EQ(working(kClientes).substr(6, 5), "third");
}

TEST_F(KeyIndexTest, TheLastFreedNumberIsReusedFirstAndTheDataFileDoesNotGrow) {
    for (const char* code : {"000001", "000002", "000003", "000004"}) ASSERT_EQ(insert(kClientes, cliente(code)), 0);
    for (const char* code : {"000002", "000004"}) {
        ASSERT_EQ(dat_find(kClientes, 1, core::strval_of(code), 0), 0);
        ASSERT_EQ(dat_delete(kClientes, 0), 0);
    }
    ASSERT_EQ(insert(kClientes, cliente("000009")), 0);
    EXPECT_EQ(dat_record_number(kClientes), 3u);  // record 3 was freed last
    ASSERT_EQ(insert(kClientes, cliente("000008")), 0);
    EXPECT_EQ(dat_record_number(kClientes), 1u);
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD").size(), 4u * 36);
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({}, {{0, 2, 1, 3}, {0, 2, 1, 3}}));
}

TEST_F(KeyIndexTest, ListsOutgrowTheirRoomWithoutChangingAResult) {
    auto code = [](int i) {
        std::string s = std::to_string(i);
        return std::string(6 - s.size(), '0') + s;
    };
    for (int i = 0; i < 63; ++i) ASSERT_EQ(insert(kClientes, cliente(code(2 * i))), 0);
    ASSERT_EQ(dat_close(kClientes), 0);
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    FileRef ref;
    ASSERT_EQ(dat_open_ref(kClientes, ref), 0);
    EXPECT_EQ(ref.index->spare(), 1u);
    // The 64th uses the last spare entry, the 65th needs new room.
    ASSERT_EQ(insert(kClientes, cliente(code(1))), 0);
    EXPECT_EQ(ref.index->spare(), 0u);
    ASSERT_EQ(insert(kClientes, cliente(code(3))), 0);
    EXPECT_EQ(ref.index->spare(), 63u);
    EXPECT_EQ(dat_record_number(kClientes), 64u);
    std::string expected;
    for (int i = 0; i < 63; ++i) {
        expected += (expected.empty() ? "" : ",") + code(2 * i);
        if (i == 0) expected += "," + code(1);
        if (i == 1) expected += "," + code(3);
    }
    EXPECT_EQ(codes(1), expected);
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.DIR").size(), 8u + 4 * 65 * 2);
}

TEST_F(KeyIndexTest, AnInsertThatCannotBeWrittenLeavesTheIndexAsItWas) {
    ASSERT_EQ(insert(kClientes, cliente("000001")), 0);
    ASSERT_EQ(insert(kClientes, cliente("000002")), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000001"), 0), 0);
    ASSERT_EQ(dat_delete(kClientes, 0), 0);
    platform::os_fault_arm(platform::OsOp::Write, 1);
    EXPECT_EQ(insert(kClientes, cliente("000003")), core::err::kWriteError);
    platform::os_fault_arm(platform::OsOp::Write, 0);
    EXPECT_EQ(codes(1), "000002");
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({0}, {{1}, {1}}));
}

}  // namespace
}  // namespace vtl::data

namespace vtl::data {
namespace {

// Every kept key value against the record's key as the data file holds it.
int expect_kept_keys_match(int file) {
    FileRef ref;
    EXPECT_EQ(dat_open_ref(file, ref), 0);
    EXPECT_TRUE(ref.index->kept.active());
    int kept = 0;
    const std::uint32_t records = dat_data_records(file);
    for (int k = 1; k <= ref.index->keys; ++k) {
        const KeyDecl& key = *decl_key(file, k);
        for (std::uint32_t r = 0; r < records; ++r) {
            const char* value = ref.index->kept.value(k, r);
            if (value == nullptr) continue;
            ++kept;
            EXPECT_EQ(dat_read_record(file, r, 2), 0);
            const std::string want = key_value_of(key, test::str(dat_get_buffer(file, 2)));
            EXPECT_EQ(std::string(value, key.length()), want) << "key " << k << " record " << r;
        }
    }
    return kept;
}

TEST_F(KeyIndexTest, OnlyAFileHeldExclusivelyKeepsItsKeyValuesAndTheyFollowEveryWrite) {
    for (const char* code : {"000300", "000100", "000200"}) ASSERT_EQ(insert(kClientes, cliente(code, "N", "Soria")), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000200"), 0), 0);
    FileRef ref;
    ASSERT_EQ(dat_open_ref(kClientes, ref), 0);
    // Shared: another process may write the data file, so every probe reads it.
    EXPECT_FALSE(ref.index->kept.active());
    ASSERT_EQ(dat_close(kClientes), 0);

    ASSERT_EQ(dat_open(kClientes, open_mode::kExclusive), 0);
    ASSERT_EQ(dat_find(kClientes, 2, core::strval_of("Soria"), 0), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000200"), 0), 0);
    // Both searches probed records: their values are kept.
    EXPECT_GE(expect_kept_keys_match(kClientes), 2);
    // A rewrite that moves key 2, an insert that appends, a delete (its
    // first byte marked), and an insert that reuses its number.
    set_working(kClientes, cliente("000200", "N", "Avila"));
    ASSERT_EQ(dat_rewrite(kClientes), 0);
    ASSERT_EQ(insert(kClientes, cliente("000050", "M", "Zamora")), 0);
    ASSERT_EQ(dat_find(kClientes, 1, core::strval_of("000300"), 0), 0);
    ASSERT_EQ(dat_delete(kClientes, 0), 0);
    expect_kept_keys_match(kClientes);
    ASSERT_EQ(insert(kClientes, cliente("000070", "P", "Lugo")), 0);
    expect_kept_keys_match(kClientes);
    EXPECT_EQ(codes(2), "000200,000070,000100,000050");
}

}  // namespace
}  // namespace vtl::data
