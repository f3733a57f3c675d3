/*
 * Moves a record file's key index between its index file and memory, and installs or frees it.
 * dat_index_load reads the two counts and refuses counts the file is too short for. It then reads
 * the free list and each key's list in pieces through read_numbers. write_index serialises the
 * counts, the free list and every list's blocks into one buffer, replaces the file whole and
 * reopens the handle on the new file. The two dat_index_assign overloads put in place lists made
 * elsewhere, one leaving the index clean and the other dirty; dat_index_free resets everything but
 * the handle and the name.
 */
#include "data/key_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "data/file_ref.h"

namespace vtl::data {

namespace {

// The two leading counts, F then N, take four bytes each.
inline constexpr std::uint32_t kCountsBytes = 8;

// Builds the number from four little-endian bytes whatever the machine's byte order: bytes 01 02
// 00 00 give 0x0201 = 513.
std::uint32_t get_u32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
           static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

void put_u32(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
    p[2] = static_cast<char>((v >> 16) & 0xFF);
    p[3] = static_cast<char>((v >> 24) & 0xFF);
}

// Puts numbers one after another as the file holds them: at once on a
// little-endian machine, byte by byte elsewhere. Answers the end.
char* put_numbers(char* p, std::span<const std::uint32_t> numbers) {
    // On a little-endian machine the memory order already is the file order, so one copy writes
    // the whole span.
    if constexpr (std::endian::native == std::endian::little) {
        if (!numbers.empty()) std::memcpy(p, numbers.data(), numbers.size_bytes());
        return p + numbers.size_bytes();
    }
    for (std::uint32_t r : numbers) {
        put_u32(p, r);
        p += 4;
    }
    return p;
}

// Reads `count` numbers at `pos` into `dest`, in pieces of kIndexPiece:
// 0, the read's failure (recorded by the file service), or kShortIndex.
inline constexpr ErrCode kShortIndex = 0xFFFF;

ErrCode read_numbers(core::FileHandle h, core::FileOffset pos, std::uint32_t* dest, std::uint32_t count,
                     std::vector<char>& piece) {
    // Example: a count of 20,000 is read as 8,192, 8,192 and 3,616 numbers. piece is reused across
    // reads and calls.
    while (count > 0) {
        const std::uint32_t n = std::min(count, kIndexPiece);
        piece.resize(static_cast<std::size_t>(n) * 4);
        const core::FileIo io = core::file_read(h, pos, std::span<char>(piece.data(), piece.size()),
                                                static_cast<std::uint32_t>(piece.size()));
        // Reaching the end of the file is not a failure in itself; a read it cuts short is caught
        // as short just below.
        if (io.code >= core::err::kFirstError && io.code != core::kAtEnd) return io.code;
        if (io.bytes != piece.size()) return kShortIndex;
        for (std::uint32_t i = 0; i < n; ++i) dest[i] = get_u32(piece.data() + 4 * i);
        dest += n;
        count -= n;
        pos += static_cast<core::FileOffset>(n) * 4;
    }
    return core::err::kOk;
}

// Every structural failure is reported against the index file's name.
ErrCode list_failure(const KeyIndex& index) { return dat_fail(core::err::kDiskIo, index.index_name.view()); }

// A failed read is answered with its own code; an index shorter than its
// counts with 130.
ErrCode load_failure(const KeyIndex& index, ErrCode e) { return e == kShortIndex ? list_failure(index) : e; }

}  // namespace

// index_handle and index_name are left alone, so a failure reported after a free still names the
// file; the data view and the kept key values go as well.
void dat_index_free(KeyIndex& index) {
    index.lists = {};
    index.data_view.release();
    index.free_list = {};
    index.n = index.f = index.position = 0;
    index.room = index.free_room = 0;
    index.keys = 0;
    index.dirty = false;
    index.loaded = false;
    dat_index_forget_keys(index);
}

void dat_index_assign(KeyIndex& index, int keys, std::uint32_t n, std::span<const std::uint32_t> lists,
                      std::span<const std::uint32_t> free_list) {
    dat_index_free(index);
    const auto f = static_cast<std::uint32_t>(free_list.size());
    // list_room leaves 1 to 64 spare entries: n = 63 gives 64, n = 64 gives 128, and n = 0 gives
    // 64.
    index.free_room = list_room(f);
    index.room = list_room(n);
    // The free list is sized to its room and zero-filled past the F numbers in use.
    index.free_list.assign(index.free_room, 0);
    std::copy(free_list.begin(), free_list.end(), index.free_list.begin());
    index.lists.resize(static_cast<std::size_t>(keys));
    // lists holds the keys one after another, n numbers each, so key k (counted from 0) starts at
    // k × n.
    for (int k = 0; k < keys; ++k) index.lists[k].assign(lists.subspan(static_cast<std::size_t>(k) * n, n));
    index.f = f;
    index.n = n;
    index.keys = static_cast<std::uint16_t>(keys);
    // dirty stays false from dat_index_free, so the assigned index is written only once it is
    // marked dirty.
    index.loaded = true;
}

ErrCode dat_index_load(FileRef& ref) {
    KeyIndex& index = *ref.index;
    const int keys = ref.decl->key_count;
    // The index is freed first, so a failure below leaves nothing from an earlier load.
    dat_index_free(index);
    std::uint32_t counts[2] = {0, 0};
    std::vector<char> piece;
    const core::FileOffset size = core::file_size(index.index_handle);
    // A file too short for the two counts is an empty index.
    if (size >= static_cast<core::FileOffset>(kCountsBytes)) {
        if (ErrCode e = read_numbers(index.index_handle, 0, counts, 2, piece)) return load_failure(index, e);
    }
    const std::uint32_t f = counts[0];
    const std::uint32_t n = counts[1];
    // The lists must be in the file before any room is made for them.
    const std::uint64_t needed = kCountsBytes + 4ull * f + 4ull * n * static_cast<std::uint64_t>(keys);
    // The counts are checked before any memory is allocated, so corrupt counts cannot ask for more
    // than the file holds. Example: F = 2, N = 10 and three keys need 8 + 8 + 120 = 136 bytes.
    if ((f != 0 || n != 0) && needed > static_cast<std::uint64_t>(size)) return list_failure(index);

    index.free_room = list_room(f);
    index.room = list_room(n);
    index.free_list.assign(index.free_room, 0);
    core::FileOffset pos = kCountsBytes;
    ErrCode e = read_numbers(index.index_handle, pos, index.free_list.data(), f, piece);
    pos += 4ll * f;
    std::vector<std::uint32_t> numbers;
    // One buffer serves every key's read; it is sized only when the free list was read.
    if (e == 0) numbers.resize(n);
    index.lists.resize(static_cast<std::size_t>(keys));
    for (int k = 1; e == 0 && k <= keys; ++k) {
        e = read_numbers(index.index_handle, pos, numbers.data(), n, piece);
        if (e == 0) index.lists[k - 1].assign(numbers);
        pos += 4ll * n;
    }
    // Any failure drops whatever lists were already read.
    if (e != 0) {
        dat_index_free(index);
        return load_failure(index, e);
    }
    index.f = f;
    index.n = n;
    index.keys = static_cast<std::uint16_t>(keys);
    index.loaded = true;
    return core::err::kOk;
}

namespace {

// Writes the index back when dirty; `reopen` opens the handle on the new
// file (a close has no more use for it).
ErrCode write_index(FileRef& ref, bool reopen) {
    KeyIndex& index = *ref.index;
    // Each of these cases returns 0 without writing.
    if (!index.loaded || !index.dirty || ref.read_only()) return core::err::kOk;
    // Every byte is written below: the buffer is not cleared first.
    const std::size_t size = kCountsBytes + 4ull * index.f + 4ull * index.n * index.keys;
    const std::unique_ptr<char[]> bytes(new char[size]);
    char* p = bytes.get();
    put_u32(p, index.f);
    put_u32(p + 4, index.n);
    p += kCountsBytes;
    p = put_numbers(p, std::span<const std::uint32_t>(index.free_list.data(), index.f));
    for (int k = 1; k <= index.keys; ++k)
        index.lists[k - 1].for_each_block([&p](std::span<const std::uint32_t> block) { p = put_numbers(p, block); });
    const core::StrVal name = core::strval_of(index.index_name.view());
    // A failure leaves dirty set and the handle open.
    if (core::file_replace_unrecorded(name, std::string_view(bytes.get(), size)) != 0) return list_failure(index);
    index.dirty = false;
    // The handle still reads the replaced file: open the new one.
    core::file_close(index.index_handle);
    index.index_handle = core::kNoHandle;
    if (!reopen) return core::err::kOk;
    // Opening the new file can fail after the save has succeeded; the index is then clean and has
    // no handle.
    const core::FileOpen o = core::file_open(name, core::open_flag::kUpdate);
    if (!o.ok()) return o.code;
    index.index_handle = o.handle;
    return core::err::kOk;
}

}  // namespace

ErrCode dat_index_write(FileRef& ref) { return write_index(ref, true); }

ErrCode dat_index_save(FileRef& ref) {
    // The lists are freed even when the write failed.
    const ErrCode e = write_index(ref, false);
    dat_index_free(*ref.index);
    return e;
}

std::uint32_t dat_index_entry(const KeyIndex& index, int key, std::uint32_t record) {
    // Keys outside 1 to K answer kNoEntry rather than indexing past the lists.
    if (key < 1 || key > index.keys) return kNoEntry;
    return index.lists[key - 1].entry_of(record);
}

ErrCode dat_index_assign(FileRef& ref, std::vector<std::uint32_t> free_list,
                         const std::vector<std::vector<std::uint32_t>>& lists) {
    KeyIndex& index = *ref.index;
    const int keys = ref.decl->key_count;
    // The number of lists must equal the file's keys, and every list must have the same length;
    // otherwise nothing changes.
    if (static_cast<int>(lists.size()) != keys) return dat_fail_field(ref.number, 0);
    const std::size_t n = lists.empty() ? 0 : lists[0].size();
    for (const auto& list : lists)
        if (list.size() != n) return dat_fail_field(ref.number, 0);
    // Unlike the span overload, this one does not call dat_index_free: the data view and the kept
    // key values stay, and the index ends up dirty.
    index.lists = {};
    index.lists.resize(static_cast<std::size_t>(keys));
    for (int k = 1; k <= keys; ++k) index.lists[k - 1].assign(lists[k - 1]);
    index.n = static_cast<std::uint32_t>(n);
    index.f = static_cast<std::uint32_t>(free_list.size());
    index.room = list_room(index.n);
    index.free_room = list_room(index.f);
    // The free list is padded with zeros up to its room before it is moved in.
    free_list.resize(index.free_room, 0);
    index.free_list = std::move(free_list);
    index.keys = static_cast<std::uint16_t>(keys);
    index.position = 0;
    index.loaded = true;
    index.dirty = true;
    return core::err::kOk;
}

// Only the mapping goes; the lists stay loaded.
void dat_index_forget_data(KeyIndex& index) { index.data_view.release(); }

}  // namespace vtl::data
