// The key index of an open record file, held whole in memory: for each key
// the record numbers of the live records in key order, and the free record
// numbers (the last freed is reused first). Each key's list is a KeyList:
// inserts and removals touch one block of it, and the entry of a record is
// found without scanning. The room of the lists is counted in blocks of 64
// entries, as the file format's readers expect, but growing moves nothing.
// The index reaches its file when the file is closed or refreshed: each
// write replaces the whole file and is synced.
//
// On disk (the index file) all numbers are 32-bit little-endian: F, N, the
// F free numbers oldest first, then the N numbers of each key's list in key
// declaration order. A file that ends before the counts reads as empty;
// bytes after the last list are ignored. The index is written whole, as
// exactly 8 + 4F + 4NK bytes, to a temporary file that replaces the old one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_service.h"
#include "core/strval.h"
#include "core/file_view.h"
#include "data/file_ctrl.h"
#include "data/kept_keys.h"
#include "data/key_list.h"

namespace vtl::data {

inline constexpr std::uint32_t kListBlock = 64;
// Index transfers go in pieces of this many numbers.
inline constexpr std::uint32_t kIndexPiece = 8192;

// The room of a list holding n entries: always 1 to 64 entries to spare.
constexpr std::uint32_t list_room(std::uint32_t n) { return (n / kListBlock + 1) * kListBlock; }

struct KeyIndex {
    core::FileHandle index_handle = core::kNoHandle;
    PathText index_name;          // runtime path of the index file, as opened
    std::vector<KeyList> lists;   // one per key, N entries each
    std::vector<std::uint32_t> free_list;  // F used
    std::uint32_t n = 0;          // live records: entries per key list
    std::uint32_t f = 0;          // free record numbers
    std::uint32_t position = 0;   // in the current key's list, from 0
    std::uint32_t room = 0;       // entries per key list (N + spare)
    std::uint32_t free_room = 0;  // entries of the free list (F + free spare)
    std::uint16_t keys = 0;       // K as loaded
    bool dirty = false;
    bool loaded = false;
    core::FileView data_view;     // the data file's bytes, for search probes
    KeptKeys kept;                // the records' key values, while held exclusively

    std::uint32_t spare() const { return room - n; }
    std::uint32_t free_spare() const { return free_room - f; }
    // The record number at a position of key k's list (k 1 to K, position
    // below N).
    std::uint32_t at(int k, std::uint32_t position) const { return lists[k - 1].at(position); }
    // A copy of key k's list, in order (the whole list: for checks and tests).
    std::vector<std::uint32_t> list(int k) const {
        std::vector<std::uint32_t> out;
        lists[k - 1].copy_to(out);
        return out;
    }
};

struct FileRef;

// Reads the index file (through the open index handle) into memory: the
// lists get their block rounding and dirty is cleared. 0; 130 when the file
// is shorter than its counts say, 136 when a read fails (nothing is kept
// then). A file shorter
// than the two counts reads as empty.
core::ErrCode dat_index_load(FileRef& ref);

// Writes the index back when dirty (whole, exactly 8 + 4F + 4NK bytes, to
// a temporary file that is synced and renamed over the old one, then the
// folder synced) and reopens the handle on the new file. Never
// for a read-only open. 0, or 130 with origin DataFile (the lists are kept
// and stay dirty).
core::ErrCode dat_index_write(FileRef& ref);

// dat_index_write, then the lists are freed whatever its result.
core::ErrCode dat_index_save(FileRef& ref);

enum class SearchMode : std::uint8_t { Find, Insert };

struct SearchResult {
    std::uint16_t status = 2;             // 0, 1 or 2
    std::uint32_t position = 0;
    std::uint32_t record = 0xFFFFFFFF;    // at the position; none past the end
};

// Binary search of key k's list for a value: its first (value length)
// bytes against each probed record's key, as unsigned bytes. An empty value
// searches one blank; a value longer than the key is cut. Equal: status 0
// on the first equal entry (find) or the last (insert). Otherwise the
// position is the first greater entry, status 1, or N, status 2. The
// position becomes the index's position. 0, or the failure of a probe's
// read (136), or 168 for a key the file does not have.
core::ErrCode dat_index_search(FileRef& ref, int key, core::StrVal value, SearchMode mode, SearchResult& out);

// Gives the working record a record number (the last freed, else the next
// after every record of the data file) and inserts it into every key list
// after the entries with an equal key. `entry` is its entry in the
// current key's list. With `equal`, (*equal)[k - 1] tells whether key k
// already held an equal value. 0 or a probe's failure (nothing changed
// then).
core::ErrCode dat_index_add(FileRef& ref, std::uint32_t& record, std::uint32_t& entry,
                            std::vector<bool>* equal = nullptr);

// Takes a record out of every key list and puts its number on the free
// list. 2 when no list holds it (nothing changes).
core::ErrCode dat_index_remove(FileRef& ref, std::uint32_t record);

// After a rewrite of `record`: for each key whose value differs between
// `old_record` and `new_record`, moves the record's entry to the place of
// its new value. `entry` is its entry in the current key's list.
core::ErrCode dat_index_update(FileRef& ref, std::uint32_t record, std::string_view old_record,
                               std::string_view new_record, std::uint32_t& entry);

// dat_index_update in two steps, so that a rewrite can write its record
// between them: the plan searches every new place (reading other records;
// a failure, 136, leaves everything as it was), the apply moves the
// entries and cannot fail.
struct KeyMoves {
    std::vector<std::uint32_t> from;  // per key: the entry now, kNoEntry when it stays
    std::vector<std::uint32_t> to;    // its place once taken out
};
core::ErrCode dat_index_plan_update(FileRef& ref, std::uint32_t record, std::string_view old_record,
                                    std::string_view new_record, KeyMoves& moves);
void dat_index_apply_update(FileRef& ref, std::uint32_t record, const KeyMoves& moves, std::uint32_t& entry);

// A file held exclusively keeps its records' key values (kept_keys.h).
// These keep them in step with the data file: a record just written with
// these bytes; a record changed in part (its values are read again at its
// next probe); and everything forgotten (a write that may have reached the
// file only in part, a rollback).
void dat_index_record_written(FileRef& ref, std::uint32_t record, std::string_view bytes);
void dat_index_record_changed(FileRef& ref, std::uint32_t record);
void dat_index_forget_keys(KeyIndex& index);

// The entry of a record number in key k's list, or kNoEntry.
inline constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
std::uint32_t dat_index_entry(const KeyIndex& index, int key, std::uint32_t record);

// Frees the lists and forgets the counts (the handle is left alone).
void dat_index_free(KeyIndex& index);

// Puts whole lists in place of the index's: the free list (oldest first)
// and one list per key of the file, each in key order and all of the same
// length, as a rebuild or a reorganisation makes them. The index is loaded
// and dirty afterwards, positioned at 0. 0, or 168 when the lists do not
// fit the file's keys.
core::ErrCode dat_index_assign(FileRef& ref, std::vector<std::uint32_t> free_list,
                               const std::vector<std::vector<std::uint32_t>>& lists);

// Puts whole lists in place of the index's: the free list (oldest first)
// and one list per key of the file, each in key order and all of the same
// length, as a rebuild or a reorganisation makes them. The index is loaded
// and dirty afterwards, positioned at 0. 0, or 168 when the lists do not
// fit the file's keys.
core::ErrCode dat_index_assign(FileRef& ref, std::vector<std::uint32_t> free_list,
                               const std::vector<std::vector<std::uint32_t>>& lists);

// Forgets the mapping of the data file that search probes read through
// (the data handle is being closed or opened again).
void dat_index_forget_data(KeyIndex& index);

}  // namespace vtl::data
