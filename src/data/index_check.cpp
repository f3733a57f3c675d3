/*
 * Checks an open file's index against its data file in order of cost: the eight-byte counts and
 * the index size, then the data file's record count, then the numbers themselves, and in a whole
 * check the data file's contents. Nothing is allocated until the sizes agree with the files, and
 * out.image is emptied on any fault or failure, so a caller receives an image only for an index
 * found sound. Failed reads are recorded with the index or data file's name.
 */
#include "data/index_check.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/file_service.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_value.h"
#include "data/record_buffer.h"

namespace vtl::data {

namespace {

// The two counts at the start of the index, F then N, each a little-endian 32-bit number.
inline constexpr std::uint64_t kCountsBytes = 8;
// Marks of the record-number check: 0 seen nowhere yet, k on the lists up
// to key k, kFreeMark on the free list.
inline constexpr std::uint8_t kFreeMark = 0xFF;
// Key marks run from 1 to kMaxKeys, so none of them can equal the free mark.
static_assert(kMaxKeys < kFreeMark);

std::uint32_t get_u32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
           static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

// A size of zero or less is taken as an empty file.
std::uint64_t size_of(core::FileHandle h) {
    const core::FileOffset s = core::file_size(h);
    return s > 0 ? static_cast<std::uint64_t>(s) : 0;
}

ErrCode index_failure(const FileRef& ref) { return dat_fail(core::err::kDiskIo, ref.index->index_name.view()); }
ErrCode data_failure(const FileRef& ref) { return dat_fail(core::err::kReadError, ref.ctrl->data_name.view()); }

// Reads `count` numbers at `pos` of the index into `dest`, in pieces: 0,
// the code of a failed read (recorded by the file service), or kShortRead.
inline constexpr ErrCode kShortRead = 0xFFFF;

// Reads at most kIndexPiece numbers per call, so the buffer stays bounded whatever the count;
// reaching the end is not itself a failure, but fewer bytes than asked answers kShortRead, which
// the callers turn into the recorded index failure.
ErrCode read_numbers(core::FileHandle h, std::uint64_t pos, std::uint32_t* dest, std::uint64_t count) {
    std::vector<char> piece;
    while (count > 0) {
        const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, kIndexPiece));
        piece.resize(static_cast<std::size_t>(n) * 4);
        const core::FileIo io = core::file_read(h, static_cast<core::FileOffset>(pos),
                                                std::span<char>(piece.data(), piece.size()),
                                                static_cast<std::uint32_t>(piece.size()));
        if (io.code >= core::err::kFirstError && io.code != core::kAtEnd) return io.code;
        if (io.bytes != piece.size()) return kShortRead;
        for (std::uint32_t i = 0; i < n; ++i) dest[i] = get_u32(piece.data() + 4 * i);
        dest += n;
        count -= n;
        pos += 4ull * n;
    }
    return core::err::kOk;
}

// Every list holds the same record numbers, each once, and the free list
// distinct numbers on no list. All numbers are below `records`.
IndexFault check_numbers(const IndexImage& image, int keys, std::uint64_t records) {
    // Done first, so that marks[r] below never indexes past the vector.
    for (std::uint32_t r : image.numbers)
        if (r >= records) return IndexFault::OutOfRange;
    // After list k every number on it holds mark k, so a number on list k must hold k-1: this
    // catches repeats within a list and numbers missing from the previous list, and as every list
    // has N entries, lists that pass all hold the same set. A free number must still hold 0, so a
    // listed or repeated free number fails.
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(records), 0);
    const std::span<const std::uint32_t> lists = image.lists();
    for (int k = 1; k <= keys; ++k) {
        const auto list = lists.subspan(static_cast<std::size_t>(k - 1) * image.n, image.n);
        for (std::uint32_t r : list) {
            if (marks[r] != k - 1) return IndexFault::Repeated;
            marks[r] = static_cast<std::uint8_t>(k);
        }
    }
    for (std::uint32_t r : image.free_list()) {
        if (marks[r] != 0) return IndexFault::FreeInUse;
        marks[r] = kFreeMark;
    }
    return IndexFault::None;
}

// Reads the whole data file and checks the deleted marks and the key order.
ErrCode check_whole(const FileRef& ref, const IndexImage& image, std::uint64_t bytes, IndexFault& fault) {
    // The whole data file is taken in a single read; this is only reached for a file of at most
    // whole_limit bytes.
    std::string all(static_cast<std::size_t>(bytes), '\0');
    if (bytes > 0) {
        const core::FileIo io = core::file_read(ref.ctrl->data_handle, 0, std::span<char>(all.data(), all.size()),
                                                static_cast<std::uint32_t>(all.size()));
        if (io.bytes != all.size()) return data_failure(ref);
    }
    const std::uint32_t l = ref.length();
    const auto record = [&](std::uint32_t r) { return std::string_view(all).substr(static_cast<std::size_t>(r) * l, l); };
    for (std::uint32_t r : image.free_list())
        if (record(r)[0] != kDeletedMark) {
            fault = IndexFault::FreeInUse;
            return core::err::kOk;
        }
    const int keys = ref.decl->key_count;
    const std::span<const std::uint32_t> lists = image.lists();
    // Keys are compared as built strings, byte by byte; the comparison is skipped at i == 0, so
    // each list starts fresh and is never compared with the previous list's last key.
    std::string previous;
    std::string current;
    for (int k = 1; k <= keys; ++k) {
        const KeyDecl* key = decl_key(ref.number, k);
        if (key == nullptr) break;
        const auto list = lists.subspan(static_cast<std::size_t>(k - 1) * image.n, image.n);
        for (std::uint32_t i = 0; i < list.size(); ++i) {
            const std::string_view rec = record(list[i]);
            if (rec[0] == kDeletedMark) {
                fault = IndexFault::ListedDeleted;
                return core::err::kOk;
            }
            key_value_of(*key, rec, current);
            if (i > 0 && previous > current) {
                fault = IndexFault::Unsorted;
                return core::err::kOk;
            }
            // After the swap, previous holds this record's key for the next comparison.
            previous.swap(current);
        }
    }
    fault = IndexFault::None;
    return core::err::kOk;
}

// Reads the first byte of each free record: each must be deleted.
ErrCode check_free_marks(const FileRef& ref, const IndexImage& image, IndexFault& fault) {
    const std::uint32_t l = ref.length();
    for (std::uint32_t r : image.free_list()) {
        char first = 0;
        // One byte at each free record's offset, r times the record length, instead of reading the
        // whole file.
        const core::FileIo io = core::file_read(ref.ctrl->data_handle, static_cast<core::FileOffset>(r) * l,
                                                std::span<char>(&first, 1), 1);
        if (io.bytes != 1) return data_failure(ref);
        if (first != kDeletedMark) {
            fault = IndexFault::FreeInUse;
            return core::err::kOk;
        }
    }
    fault = IndexFault::None;
    return core::err::kOk;
}

}  // namespace

// A fixed log text for each fault; a value outside the enumeration gets an empty text.
std::string_view index_fault_text(IndexFault fault) {
    switch (fault) {
        case IndexFault::None: return "correcto";
        case IndexFault::Missing: return "falta el \xEDndice";
        case IndexFault::Size: return "el tama\xF1o del \xEDndice no cuadra con sus cuentas";
        case IndexFault::TornRecord: return "el \xFAltimo registro est\xE1 incompleto";
        case IndexFault::Count: return "el n\xFAmero de registros no cuadra";
        case IndexFault::OutOfRange: return "n\xFAmero de registro fuera de rango";
        case IndexFault::Repeated: return "registro repetido o ausente en una clave";
        case IndexFault::FreeInUse: return "n\xFAmero libre en uso";
        case IndexFault::ListedDeleted: return "registro borrado en una clave";
        case IndexFault::Unsorted: return "clave fuera de orden";
    }
    return "";
}

ErrCode dat_index_check(const FileRef& ref, CheckDepth depth, IndexCheck& out, std::uint64_t whole_limit) {
    out = IndexCheck{};
    const std::uint64_t l = ref.length();
    const int keys = ref.decl->key_count;
    const std::uint64_t data_bytes = size_of(ref.ctrl->data_handle);
    const std::uint64_t index_bytes = size_of(ref.index->index_handle);
    // The bytes of a trailing partial record are not counted: 1000 bytes of 64-byte records give
    // 15 records and a torn file.
    const std::uint64_t records = l > 0 ? data_bytes / l : 0;
    const bool torn = l > 0 && data_bytes % l != 0;
    if (records > kMaxRecordCount) return dat_fail(core::err::kDiskIo, ref.ctrl->data_name.view());
    const bool whole = depth == CheckDepth::Whole;

    // Only a whole check reports Missing; a structure check accepts a short index whatever the
    // data size, and no image is built.
    if (index_bytes < kCountsBytes) {
        // No counts: an empty index, sound beside an empty data file only.
        if (data_bytes != 0 && whole) out.fault = IndexFault::Missing;
        return core::err::kOk;
    }
    std::uint32_t counts[2] = {0, 0};
    if (ErrCode e = read_numbers(ref.index->index_handle, 0, counts, 2))
        return e == kShortRead ? index_failure(ref) : e;
    const std::uint64_t f = counts[0];
    const std::uint64_t n = counts[1];
    // At most 2^32 * (1 + 240) * 4 bytes: no 64-bit overflow.
    const std::uint64_t numbers = f + n * static_cast<std::uint64_t>(keys);
    // For example F = 2, N = 3 and two keys give 8 numbers, so the index must be exactly 8 + 32 =
    // 40 bytes.
    if (kCountsBytes + 4 * numbers != index_bytes) {
        out.fault = IndexFault::Size;
        return core::err::kOk;
    }
    if (whole && torn) {
        out.fault = IndexFault::TornRecord;
        return core::err::kOk;
    }
    // A whole check needs exactly F + N records; a structure check lets the data file run ahead of
    // the index as saved, but never behind it.
    if (whole ? f + n != records : f + n > records) {
        out.fault = IndexFault::Count;
        return core::err::kOk;
    }
    // The sizes agree with the files: what is allocated now is no more than
    // the index file holds.
    IndexImage& image = out.image;
    image.f = counts[0];
    image.n = counts[1];
    image.numbers.resize(static_cast<std::size_t>(numbers));
    if (ErrCode e = read_numbers(ref.index->index_handle, kCountsBytes, image.numbers.data(), numbers)) {
        out.image = IndexImage{};
        return e == kShortRead ? index_failure(ref) : e;
    }
    ErrCode e = core::err::kOk;
    out.fault = check_numbers(image, keys, records);
    // Only an index whose numbers are sound gets the data check: up to whole_limit bytes the data
    // file is read whole and key order checked, above it only the free records' first bytes are
    // read.
    if (out.fault == IndexFault::None && whole)
        e = data_bytes <= whole_limit ? check_whole(ref, image, data_bytes, out.fault)
                                      : check_free_marks(ref, image, out.fault);
    if (e != 0 || out.fault != IndexFault::None) out.image = IndexImage{};
    return e;
}

}  // namespace vtl::data
