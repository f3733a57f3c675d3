/*
 * Rebuilds a record file's key index from its data file, and decides at open whether the saved
 * index can be used. dat_index_open reads the pair's dirty mark and, unless the mark says the
 * writer left, has the index check vet the saved index. When the check fails or the writer left,
 * it calls dat_index_rebuild, which scans the data file in pieces, collects the live records' key
 * values and the deleted record numbers, sorts one list per key and installs them through
 * dat_index_assign. A writing open then completes a torn last record, saves the index and removes
 * the mark, in that order.
 */
#include "data/index_rebuild.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/file_ref.h"
#include "data/index_check.h"
#include "data/key_index.h"
#include "data/key_value.h"
#include "data/record_buffer.h"
#include "data/dirty_mark.h"
#include "data/reorganise.h"
#include "shell/messages/error_log.h"

namespace vtl::data {

namespace {

// Records read at a time by a rebuild: about 64 KB, at least one.
inline constexpr std::uint32_t kPieceBytes = 64 * 1024;

// What the mark beside a pair says about its last writer.
enum class PairMark : std::uint8_t {
    None,     // no mark: the pair was left saved
    Writing,  // a living process is writing the pair
    Left,     // its writer stopped without saving the index
};

PairMark pair_mark(const FileRef& ref) {
    if (!dirty_mark_present(ref)) return PairMark::None;
    // A writer holds the data file's lock itself by now: the mark's writer
    // is gone. A reader asks whether anyone holds it.
    if (!ref.read_only() || !dirty_mark_writer_running(ref)) return PairMark::Left;
    // Only a read-only open gets here: it is reading a pair whose writer still runs.
    return PairMark::Writing;
}

void pair_mark_remove(const FileRef& ref) { dirty_mark_remove(ref); }

void log_line(const std::string& text) { shell::log_write(text, {}); }

// Writes the record the data file ends inside of as a deleted record: its
// bytes so far, then blanks, with ESC first.
ErrCode complete_torn(const FileRef& ref, std::uint32_t record) {
    const std::uint32_t l = ref.length();
    const core::FileHandle h = ref.ctrl->data_handle;
    const core::FileOffset at = static_cast<core::FileOffset>(record) * l;
    const core::FileOffset have = core::file_size(h) - at;
    std::string bytes(l, ' ');
    // have is the torn tail, 1 to l − 1 bytes, and only it is read, so the rest stays blank.
    // Example: l = 100, a 250-byte file and record 2 give at = 200 and have = 50.
    if (have > 0 && have < static_cast<core::FileOffset>(l)) {
        const core::FileIo io = core::file_read(h, at, std::span<char>(bytes.data(), l), static_cast<std::uint32_t>(have));
        if (io.bytes != have) return dat_fail(core::err::kReadError, ref.ctrl->data_name.view());
    }
    // The first byte marks the completed record as deleted, which matches its place on the free
    // list.
    bytes[0] = kDeletedMark;
    const core::FileIo io = core::file_write(h, at, bytes);
    // The record is synced here, before the caller saves an index that lists it as free.
    if (!io.ok() || io.bytes != l || core::file_sync(h) != 0)
        return dat_fail(core::err::kWriteError, ref.ctrl->data_name.view());
    return core::err::kOk;
}

}  // namespace

ErrCode dat_index_rebuild(FileRef& ref, RebuildReport& out) {
    out = RebuildReport{};
    const std::uint32_t l = ref.length();
    const int keys = ref.decl->key_count;
    const core::FileHandle h = ref.ctrl->data_handle;
    const core::FileOffset size = core::file_size(h);
    const std::uint64_t bytes = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    // Example: l = 100 and 250 bytes give whole = 2 and torn; l = 0 gives neither, so nothing is
    // read.
    const std::uint64_t whole = l > 0 ? bytes / l : 0;
    const bool torn = l > 0 && bytes % l != 0;
    // The torn record also takes a number, so it counts against the limit.
    if (whole + (torn ? 1 : 0) > kMaxRecordCount) return dat_fail(core::err::kDiskIo, ref.ctrl->data_name.view());

    std::vector<const KeyDecl*> decls;
    for (int k = 1; k <= keys; ++k) {
        const KeyDecl* key = decl_key(ref.number, k);
        // Every declared key must exist, or no list is built.
        if (key == nullptr) return dat_fail_field(ref.number, 0);
        decls.push_back(key);
    }
    // One pass: the live records' numbers and key values, the deleted
    // records' numbers, both in record-number order.
    std::vector<std::uint32_t> live;
    std::vector<std::uint32_t> deleted;
    // values[k] holds key k's values of the live records end to end, in the order of live, so the
    // i-th value starts at i × the key's length.
    std::vector<std::string> values(decls.size());
    std::string value;
    // Records per read: l = 100 gives 655 records (65,500 bytes); a record longer than 64 KB gives
    // 1.
    const std::uint32_t per_piece = std::max<std::uint32_t>(1, kPieceBytes / std::max<std::uint32_t>(l, 1));
    std::string piece;
    for (std::uint64_t first = 0; first < whole;) {
        const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(per_piece, whole - first));
        piece.resize(static_cast<std::size_t>(count) * l);
        const core::FileIo io = core::file_read(h, static_cast<core::FileOffset>(first * l),
                                                std::span<char>(piece.data(), piece.size()),
                                                static_cast<std::uint32_t>(piece.size()));
        // The file's size fixed whole, so any read shorter than the piece is a failure.
        if (io.bytes != piece.size()) return dat_fail(core::err::kReadError, ref.ctrl->data_name.view());
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string_view record(piece.data() + static_cast<std::size_t>(i) * l, l);
            const auto r = static_cast<std::uint32_t>(first + i);
            if (record[0] == kDeletedMark) {
                deleted.push_back(r);
                continue;
            }
            live.push_back(r);
            for (std::size_t k = 0; k < decls.size(); ++k) {
                key_value_of(*decls[k], record, value);
                values[k] += value;
            }
        }
        first += count;
    }
    // The torn record's number is above every whole record's, so it goes last and the free list
    // stays ascending.
    if (torn) deleted.push_back(static_cast<std::uint32_t>(whole));

    // Each list: the live records sorted by (key value, record number).
    const auto n = static_cast<std::uint32_t>(live.size());
    std::vector<std::uint32_t> lists(static_cast<std::size_t>(n) * decls.size());
    std::vector<std::uint32_t> order(n);
    for (std::size_t k = 0; k < decls.size(); ++k) {
        const std::size_t len = decls[k]->length();
        const char* v = values[k].data();
        std::iota(order.begin(), order.end(), 0u);
        // Ties fall back to the position in live, which is record-number order. Example: live
        // records 0, 2 and 5 with values B, A and B sort to order 1, 0, 2, which gives the list 2,
        // 0, 5.
        std::sort(order.begin(), order.end(), [v, len](std::uint32_t a, std::uint32_t b) {
            const int c = len == 0 ? 0 : std::memcmp(v + a * len, v + b * len, len);
            return c < 0 || (c == 0 && a < b);
        });
        std::uint32_t* list = lists.data() + k * n;
        for (std::uint32_t i = 0; i < n; ++i) list[i] = live[order[i]];
        // Each key's values are freed as soon as its list is built.
        values[k] = {};
    }
    // The lists are laid out key after key, n numbers each, as the span overload reads them; the
    // index ends up loaded but not dirty.
    dat_index_assign(*ref.index, keys, n, lists, deleted);
    out.live = n;
    out.deleted = static_cast<std::uint32_t>(deleted.size());
    out.torn = torn;
    // This is set even when the file is not torn; it equals the count of whole records.
    out.torn_record = static_cast<std::uint32_t>(whole);
    return core::err::kOk;
}

ErrCode dat_index_open(FileRef& ref) {
    // The mark is read first and used again at the end, where only a Left mark is removed.
    const PairMark mark = pair_mark(ref);
    // The copy of an interrupted reorganisation has no index of its own.
    if (dat_reads_copy(ref.number)) {
        RebuildReport report;
        return dat_index_rebuild(ref, report);
    }
    std::string_view reason = "el programa que lo escrib\xED" "a termin\xF3 sin guardarlo";
    if (mark != PairMark::Left) {
        IndexCheck check;
        // A pair still being written gets only the structural check; an unmarked pair is checked
        // whole against its data file.
        const CheckDepth depth = mark == PairMark::Writing ? CheckDepth::Structure : CheckDepth::Whole;
        if (ErrCode e = dat_index_check(ref, depth, check)) return e;
        if (check.fault == IndexFault::None) {
            const IndexImage& image = check.image;
            // A passing check installs the checked image as it is: no rebuild, no write, and the
            // mark is left alone.
            dat_index_assign(*ref.index, ref.decl->key_count, image.n, image.lists(), image.free_list());
            return core::err::kOk;
        }
        // The default reason survives only for a Left mark, which skips the check.
        reason = index_fault_text(check.fault);
    }
    RebuildReport report;
    if (ErrCode e = dat_index_rebuild(ref, report)) return e;
    const std::string data_name = ref.ctrl->data_name.str();
    const bool writer = !ref.read_only();
    log_line("\xCDndice de " + data_name + " reconstruido (" + std::string(reason) + ")" +
             (writer ? "" : "; s\xF3lo en memoria: se guardar\xE1 al abrirlo para escribir"));
    if (report.torn)
        log_line("Registro " + std::to_string(report.torn_record) + " incompleto al final de " + data_name +
                 ": completado con blancos y marcado como borrado");
    // A read-only open keeps the rebuilt index in memory, clean, and writes nothing, not even the
    // torn record.
    if (!writer) return core::err::kOk;
    ErrCode e = report.torn ? complete_torn(ref, report.torn_record) : core::err::kOk;
    if (e == 0) {
        // dat_index_assign left the index clean, and write_index skips a clean index, so the index
        // must be marked dirty to be saved.
        ref.index->dirty = true;
        e = dat_index_write(ref);
    }
    if (e != 0) {
        // After a failure no index stays loaded.
        dat_index_free(*ref.index);
        return e;
    }
    // The mark is removed only after the save succeeds; a failure above keeps it, so the next open
    // rebuilds again.
    if (mark == PairMark::Left) pair_mark_remove(ref);
    return core::err::kOk;
}

}  // namespace vtl::data
