// Damaged pairs: whatever the index file holds, an open neither crashes nor
// allocates what the index merely claims, and gives back every record of
// the data file. A read-write open repairs the index on disk; a read-only
// open rebuilds it in memory and writes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/data_fixture.h"
#include "data/file_ref.h"
#include "data/index_check.h"
#include "data/index_rebuild.h"
#include "data/navigation.h"
#include "shell/messages/error_log.h"

// The largest single allocation since the last reset: an index that claims
// four thousand million records must not make the open ask for them.
namespace {
std::size_t g_largest = 0;
}  // namespace

// g++ cannot see that the replaced operators below pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    if (n > g_largest) g_largest = n;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    std::abort();  // built without exceptions: out of memory ends the test
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vtl::data {
namespace {

constexpr char kEsc = '\x1B';

class IndexRebuildTest : public test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        declare_shop();
    }

    // Four customers, record 1 deleted. Sound index: free {1}, by code
    // {2, 3, 0}, by city and code {3, 0, 2}.
    static std::string four() {
        return cliente("000003", "Eva", "Avila") + kEsc + cliente("000009", "Del", "Soria").substr(1) +
               cliente("000001", "Ana", "Lugo") + cliente("000002", "Luis", "Avila");
    }
    static std::string sound() { return index_bytes({1}, {{2, 3, 0}, {3, 0, 2}}); }
    static std::string counts(std::uint32_t f, std::uint32_t n) {
        std::string out;
        for (std::uint32_t v : {f, n})
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    }

    // "record:code" for each entry of key k's list, in list order.
    std::string walk(int file, int key) {
        FileRef ref;
        if (dat_open_ref(file, ref) != 0 || dat_use_key(ref, key) != 0) return "not open";
        std::string out;
        for (ErrCode s = dat_move(file, move_flag::kTop); s == 0; s = dat_move(file, move_flag::kNext))
            out += (out.empty() ? "" : ",") + std::to_string(dat_record_number(file)) + ":" +
                   working(file).substr(0, 6);
        return out;
    }

    std::string log() { return dir.read(shell::error_log_name()); }
};

TEST_F(IndexRebuildTest, DamagedIndexesOpenAndGiveBackEveryRecord) {
    const std::string by_code = "2:000001,3:000002,0:000003";
    const std::string by_city = "3:000002,0:000003,2:000001";
    struct Case {
        const char* name;
        std::string data;
        const char* index;  // nullptr: no index file
        std::string index_bytes;
        bool rebuilt;
    };
    const std::string s = sound();
    const Case cases[] = {
        {"sound", four(), "", s, false},
        {"missing", four(), nullptr, "", true},
        {"empty", four(), "", "", true},
        {"cut inside a list", four(), "", s.substr(0, 22), true},
        {"bytes after the lists", four(), "", s + "junk", true},
        {"N near 2^32", four(), "", counts(0, 0xFFFFFFFF) + s.substr(8), true},
        {"F near 2^32", four(), "", counts(0xFFFFFFFE, 3) + s.substr(8), true},
        {"N + F over 2^32", four(), "", counts(0x80000000, 0x80000000) + s.substr(8), true},
        {"entry out of range", four(), "", index_bytes({1}, {{2, 3, 7}, {3, 0, 2}}), true},
        {"free entry out of range", four(), "", index_bytes({4}, {{2, 3, 0}, {3, 0, 2}}), true},
        {"entry repeated", four(), "", index_bytes({1}, {{2, 2, 0}, {3, 0, 2}}), true},
        {"lists of different records", four(), "", index_bytes({0}, {{2, 3, 1}, {3, 0, 2}}), true},
        {"unsorted", four(), "", index_bytes({1}, {{0, 2, 3}, {3, 0, 2}}), true},
        {"free entry that is live", four(), "", index_bytes({0}, {{2, 3, 1}, {3, 1, 2}}), true},
        {"free entry also listed", four(), "", index_bytes({2}, {{2, 3, 0}, {3, 0, 2}}), true},
        {"deleted record listed", four(), "", index_bytes({}, {{2, 3, 1, 0}, {3, 1, 0, 2}}), true},
        {"fewer records than counted", four().substr(0, 3 * 36), "", s, true},
        {"more records than counted", four() + kEsc + std::string(35, ' '), "", s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.make_file("clientes.FD", c.data);
        std::filesystem::remove(dir.os("clientes.DIR"));
        std::filesystem::remove(dir.os(shell::error_log_name()));
        if (c.index != nullptr) dir.make_file("clientes.DIR", c.index_bytes);
        const bool shorter = c.data.size() < four().size();
        const std::string code_order = shorter ? "2:000001,0:000003" : by_code;
        const std::string city_order = shorter ? "0:000003,2:000001" : by_city;

        // Read only: every record, nothing written.
        g_largest = 0;
        ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
        EXPECT_LT(g_largest, 1u << 20);
        EXPECT_EQ(walk(kClientes, 1), code_order);
        EXPECT_EQ(walk(kClientes, 2), city_order);
        ASSERT_EQ(dat_close(kClientes), 0);
        EXPECT_EQ(dir.read("clientes.FD"), c.data);
        EXPECT_EQ(dir.read("clientes.DIR"), c.index_bytes);
        EXPECT_EQ(log().find("reconstruido") != std::string::npos, c.rebuilt);

        // Read and write: repaired on disk, as a sound index for the data.
        ASSERT_EQ(dat_open(kClientes, 0), 0);
        EXPECT_EQ(walk(kClientes, 1), code_order);
        ASSERT_EQ(dat_close(kClientes), 0);
        EXPECT_EQ(dir.read("clientes.FD"), c.data);
        const std::string repaired = shorter                      ? index_bytes({1}, {{2, 0}, {0, 2}})
                                     : c.data.size() > 4 * 36    ? index_bytes({1, 4}, {{2, 3, 0}, {3, 0, 2}})
                                                                 : s;
        EXPECT_EQ(dir.read("clientes.DIR"), c.rebuilt ? repaired : c.index_bytes);
    }
}

TEST_F(IndexRebuildTest, ATornLastRecordIsCompletedAsDeletedAndLogged) {
    const std::string torn = cliente("000010", "Half", "Written").substr(0, 20);
    dir.make_file("clientes.FD", four() + torn);
    dir.make_file("clientes.DIR", sound());
    // A reader sees the whole records and leaves the files as they are.
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    EXPECT_EQ(walk(kClientes, 1), "2:000001,3:000002,0:000003");
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD"), four() + torn);
    EXPECT_EQ(dir.read("clientes.DIR"), sound());
    // A writer completes the record with blanks, ESC first, and frees it.
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    EXPECT_EQ(walk(kClientes, 1), "2:000001,3:000002,0:000003");
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD"), four() + kEsc + torn.substr(1) + std::string(16, ' '));
    EXPECT_EQ(dir.read("clientes.DIR"), index_bytes({1, 4}, {{2, 3, 0}, {3, 0, 2}}));
    EXPECT_NE(log().find("Registro 4 incompleto al final de " + dir.runtime("clientes.FD")), std::string::npos);
    // The freed number is the next one reused; the data file does not grow.
    ASSERT_EQ(dat_open(kClientes, 0), 0);
    ASSERT_EQ(insert(kClientes, cliente("000004")), 0);
    EXPECT_EQ(dat_record_number(kClientes), 4u);
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.FD").size(), 5u * 36);
}

TEST_F(IndexRebuildTest, AfterARebuildEqualKeysFollowRecordNumberOrder) {
    // Key 1 of lineas is DOC + N_LINE: records 0, 2 and 3 share one value.
    dir.make_file("lineas.FD", linea("A1", "1", "x") + linea("A1", "2", "w") + linea("A1", "1", "y") +
                                   linea("A1", "1", "z") + linea("A0", "9", "v"));
    ASSERT_EQ(dat_open(kLineas, 0), 0);
    std::string arts;
    for (ErrCode s = dat_move(kLineas, move_flag::kTop); s == 0; s = dat_move(kLineas, move_flag::kNext))
        arts += working(kLineas).substr(10, 1);
    EXPECT_EQ(arts, "vxyzw");
    ASSERT_EQ(dat_close(kLineas), 0);
    EXPECT_EQ(dir.read("lineas.DIR"), index_bytes({}, {{4, 0, 2, 3, 1}}));
}

TEST_F(IndexRebuildTest, AMarkLeftByADeadWriterRebuildsAndALivingWritersMarkIsTrusted) {
    // Three equal keys listed in the order they were added (2, 0, 1): a
    // sound index, which only a rebuild puts in record-number order.
    const std::string data = linea("A1", "1", "x") + linea("A1", "1", "y") + linea("A1", "1", "z");
    const std::string index = index_bytes({}, {{2, 0, 1}});
    struct Case {
        const char* name;
        bool mark;
        bool writer_alive;  // another open holds the data file's lock
        std::uint8_t flags;
        const char* order;
        const char* index_after;  // "" for unchanged
        bool mark_after;
    };
    const Case cases[] = {
        {"no mark", false, false, 0, "zxy", "", false},
        {"dead writer, reader", true, false, open_mode::kReadOnly, "xyz", "", true},
        {"dead writer, writer", true, false, 0, "xyz", "rebuilt", false},
        // The living writer has appended a record it has not indexed yet.
        {"living writer, reader", true, true, open_mode::kReadOnly, "zxy", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.make_file("lineas.FD", data + (c.writer_alive ? linea("A0", "1", "w") : ""));
        dir.make_file("lineas.DIR", index);
        std::filesystem::remove(dir.os("lineas.DRT"));
        if (c.mark) dir.make_file("lineas.DRT");
        core::FileOpen writer;
        if (c.writer_alive) {
            writer = core::file_open(core::strval_of(dir.runtime("lineas.FD")), core::open_flag::kUpdate);
            ASSERT_TRUE(writer.ok());
            ASSERT_EQ(core::file_lock(writer.handle), 0);
        }
        ASSERT_EQ(dat_open(kLineas, c.flags), 0);
        std::string arts;
        for (ErrCode st = 0; st == 0; st = dat_move(kLineas, move_flag::kNext)) arts += working(kLineas).substr(10, 1);
        EXPECT_EQ(arts, c.order);
        ASSERT_EQ(dat_close(kLineas), 0);
        if (c.writer_alive) core::file_close(writer.handle);
        EXPECT_EQ(dir.read("lineas.DIR"), *c.index_after ? index_bytes({}, {{0, 1, 2}}) : index);
        EXPECT_EQ(dir.exists("lineas.DRT"), c.mark_after);
    }
}

TEST_F(IndexRebuildTest, ARefreshChecksTheIndexItReadsAgain) {
    dir.make_file("clientes.FD", four());
    dir.make_file("clientes.DIR", sound());
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly), 0);
    // Another process appended a record and left an index that lacks it.
    dir.make_file("clientes.FD", four() + cliente("000000", "New", "Burgos"));
    EXPECT_EQ(dat_refresh(kClientes, 0), 0);
    EXPECT_EQ(walk(kClientes, 1), "4:000000,2:000001,3:000002,0:000003");
    ASSERT_EQ(dat_close(kClientes), 0);
    EXPECT_EQ(dir.read("clientes.DIR"), sound());
}

TEST_F(IndexRebuildTest, BeyondTheWholeReadOnlyTheFreeRecordsAreRead) {
    dir.make_file("clientes.FD", four());
    ASSERT_EQ(dat_open(kClientes, open_mode::kReadOnly | open_mode::kNoIndex), 2);
    FileRef ref;
    ASSERT_EQ(dat_open_ref(kClientes, ref), 0);
    struct Case {
        const char* name;
        std::string index;
        std::uint64_t whole_limit;
        IndexFault fault;
    };
    const Case cases[] = {
        // An unsorted list passes a check that does not read the data file
        // whole: it is used as it is.
        {"unsorted, read whole", index_bytes({1}, {{0, 2, 3}, {3, 0, 2}}), kWholeCheckBytes, IndexFault::Unsorted},
        {"unsorted, not read whole", index_bytes({1}, {{0, 2, 3}, {3, 0, 2}}), 0, IndexFault::None},
        // A live record on the free list is found by its first byte alone.
        {"free entry that is live", index_bytes({0}, {{2, 3, 1}, {3, 1, 2}}), 0, IndexFault::FreeInUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.make_file("clientes.DIR", c.index);
        const core::FileOpen index = core::file_open(core::strval_of(dir.runtime("clientes.DIR")),
                                                     core::open_flag::kUpdate | core::open_flag::kReadOnly);
        ASSERT_TRUE(index.ok());
        ref.index->index_handle = index.handle;
        IndexCheck check;
        EXPECT_EQ(dat_index_check(ref, CheckDepth::Whole, check, c.whole_limit), 0);
        EXPECT_EQ(check.fault, c.fault);
        core::file_close(index.handle);
        ref.index->index_handle = core::kNoHandle;
    }
}

}  // namespace
}  // namespace vtl::data
