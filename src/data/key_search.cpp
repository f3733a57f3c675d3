// Searching, adding to and taking from the key lists. Every probe of a
// binary search looks at the probed record in the data file and builds its
// key: through the mapping of the data file where it can, else by a read
// (the bytes compared are the same either way). Equal keys are found by
// bounding searches (the first entry not below the value, the first entry
// above it), so a long run of equal keys costs no more probes than any
// other search.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_service.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/key_index.h"
#include "data/key_value.h"
#include "data/lock_file.h"
#include "data/record_buffer.h"
#include "data/record_io.h"

namespace vtl::data {

namespace {

// Whether the file's records' key values are kept: only while nobody else
// can write its data file.
bool keeps_keys(FileRef& ref) {
    KeyIndex& index = *ref.index;
    if (ref.ctrl->lock_held == kNoLockHeld) {
        index.kept.clear();
        return false;
    }
    if (!index.kept.active()) {
        std::vector<std::uint32_t> widths;
        for (int k = 1; k <= index.keys; ++k) {
            const KeyDecl* key = decl_key(ref.number, k);
            if (key == nullptr) return false;
            widths.push_back(key->length());
        }
        index.kept.start(widths, dat_data_records(ref.number));
    }
    return true;
}

// Reads the keys of probed records for one search.
class KeyReader {
public:
    KeyReader(FileRef& ref, const KeyDecl& key, int k) : ref_(ref), decl_(key), k_(k), keep_(keeps_keys(ref)) {}

    // Compares the value with the first (value length) bytes of record r's
    // key, as unsigned bytes: *cmp < 0, 0 or > 0 as the value is smaller,
    // equal or greater. 0, or 136 when the record cannot be read.
    ErrCode compare(std::uint32_t r, std::string_view value, int* cmp) {
        const char* key = keep_ ? ref_.index->kept.value(k_, r) : nullptr;
        if (key == nullptr) {
            const std::uint32_t l = ref_.length();
            const core::FileOffset at = static_cast<core::FileOffset>(r) * l;
            const char* bytes = ref_.index->data_view.bytes(ref_.ctrl->data_handle, at, l);
            if (bytes == nullptr) {
                record_.resize(l);
                const core::FileIo io =
                    core::file_read(ref_.ctrl->data_handle, at, std::span<char>(record_.data(), l), l);
                if (io.bytes != l) return dat_fail(core::err::kReadError, dat_file_name(ref_.number, FileKind::Data));
                bytes = record_.data();
            }
            if (decl_.part_count == 1) {
                // A key of one part is compared where it stands.
                key = bytes + decl_.parts[0].offset;
            } else {
                key_value_of(decl_, std::string_view(bytes, l), key_);
                key = key_.data();
            }
            if (keep_) ref_.index->kept.keep(k_, r, std::string_view(key, decl_.length()));
        }
        *cmp = value.empty() ? 0 : std::memcmp(value.data(), key, value.size());
        return core::err::kOk;
    }

private:
    FileRef& ref_;
    const KeyDecl& decl_;
    int k_;
    bool keep_;
    std::string record_;
    std::string key_;
};

// The search value as the key takes it: empty is one blank, longer is cut.
std::string_view search_value(std::string_view value, const KeyDecl& key) {
    if (value.empty()) value = " ";
    return value.substr(0, std::min<std::size_t>(value.size(), key.length()));
}

// The search over a list.
ErrCode search_list(FileRef& ref, int k, const KeyDecl& key, const KeyList& list, std::string_view value,
                    SearchMode mode, SearchResult& out) {
    KeyReader reader(ref, key, k);
    const std::uint32_t count = list.size();
    std::uint32_t low = 0;
    std::uint32_t high = count;
    bool equal = false;
    // The last probes fall in one block of the list: it is kept at hand.
    std::span<const std::uint32_t> block;
    std::uint32_t first = 0;
    while (low < high) {
        const std::uint32_t middle = (high - low) / 2 + low;
        if (middle < first || middle - first >= block.size()) block = list.block_of(middle, first);
        int cmp = 0;
        if (ErrCode e = reader.compare(block[middle - first], value, &cmp)) return e;
        if (mode == SearchMode::Find) {
            // The first entry whose key is not below the value.
            if (cmp > 0) {
                low = middle + 1;
            } else {
                high = middle;
                equal = cmp == 0;
            }
        } else {
            // The first entry whose key is above the value.
            if (cmp < 0) {
                high = middle;
            } else {
                low = middle + 1;
                equal = cmp == 0;
            }
        }
    }
    // `equal` tells of the last probe that moved the bound now at `low`:
    // the entry at low (find), or just before it (insert).
    std::uint32_t position = low;
    if (mode == SearchMode::Find) {
        equal = equal && position < count;
    } else {
        equal = equal && position > 0;
        if (equal) --position;
    }
    out.position = position;
    out.status = equal ? 0 : (position >= count ? 2 : 1);
    out.record = position < count ? list.at(position) : kNoRecord;
    return core::err::kOk;
}

// Counts the room the lists would have in blocks of 64 entries.
void grow_lists(KeyIndex& index) {
    if (index.n >= index.room) index.room = list_room(index.n);
}

void grow_free_list(KeyIndex& index) {
    if (index.f < index.free_room) return;
    index.free_room = list_room(index.f);
    index.free_list.resize(index.free_room, 0);
}

}  // namespace

ErrCode dat_index_search(FileRef& ref, int key, core::StrVal value, SearchMode mode, SearchResult& out) {
    if (ErrCode e = core::strval_error_of(value)) return e;
    const KeyDecl* k = decl_key(ref.number, key);
    KeyIndex& index = *ref.index;
    if (k == nullptr || key > index.keys) return dat_fail_field(ref.number, 0);
    const std::string_view v = search_value(value.view(), *k);
    if (ErrCode e = search_list(ref, key, *k, index.lists[key - 1], v, mode, out)) return e;
    index.position = out.position;
    return core::err::kOk;
}

ErrCode dat_index_add(FileRef& ref, std::uint32_t& record, std::uint32_t& entry, std::vector<bool>* equal) {
    KeyIndex& index = *ref.index;
    const std::span<char> buffer = dat_buffer(ref.number);
    if (buffer.empty()) return dat_buffer_check(ref.number);
    const std::string working(buffer.data(), ref.length());

    // Every place is found before anything changes, so that a failed probe
    // leaves the index as it was.
    std::vector<std::uint32_t> places(index.keys, 0);
    std::string value;
    for (int k = 1; k <= index.keys; ++k) {
        const KeyDecl* key = decl_key(ref.number, k);
        if (key == nullptr) return dat_fail_field(ref.number, 0);
        key_value_of(*key, working, value);
        SearchResult found;
        if (ErrCode e = search_list(ref, k, *key, index.lists[k - 1], value, SearchMode::Insert, found)) return e;
        places[k - 1] = found.status == 0 ? found.position + 1 : found.position;
        if (equal != nullptr) {
            equal->resize(index.keys, false);
            (*equal)[k - 1] = found.status == 0;
        }
    }

    // The last freed number first; else the next number after every record
    // the data file holds, so that a record the index does not know of is
    // never overwritten.
    std::uint32_t r;
    if (index.f > 0) {
        r = index.free_list[--index.f];
    } else {
        r = std::max(index.n, dat_data_records(ref.number));
    }
    grow_lists(index);
    for (int k = 1; k <= index.keys; ++k) index.lists[k - 1].insert(places[k - 1], r);
    ++index.n;
    index.dirty = true;
    record = r;
    const int current = ref.ctrl->current_key;
    entry = current >= 1 && current <= index.keys ? places[current - 1] : 0;
    return core::err::kOk;
}

ErrCode dat_index_remove(FileRef& ref, std::uint32_t record) {
    KeyIndex& index = *ref.index;
    std::vector<std::uint32_t> entries(index.keys, kNoEntry);
    bool listed = false;
    for (int k = index.keys; k >= 1; --k) {
        entries[k - 1] = dat_index_entry(index, k, record);
        listed = listed || entries[k - 1] != kNoEntry;
    }
    if (!listed || index.n == 0) return status_code(Status::End);
    for (int k = index.keys; k >= 1; --k)
        if (entries[k - 1] != kNoEntry) index.lists[k - 1].erase(entries[k - 1]);
    grow_free_list(index);
    index.free_list[index.f++] = record;
    --index.n;
    index.dirty = true;
    return core::err::kOk;
}

ErrCode dat_index_plan_update(FileRef& ref, std::uint32_t record, std::string_view old_record,
                              std::string_view new_record, KeyMoves& moves) {
    KeyIndex& index = *ref.index;
    moves.from.assign(index.keys, kNoEntry);
    moves.to.assign(index.keys, kNoEntry);
    std::string old_value;
    std::string new_value;
    for (int k = 1; k <= index.keys; ++k) {
        const KeyDecl* key = decl_key(ref.number, k);
        if (key == nullptr) return dat_fail_field(ref.number, 0);
        key_value_of(*key, old_record, old_value);
        key_value_of(*key, new_record, new_value);
        if (old_value == new_value) continue;
        const std::uint32_t at = dat_index_entry(index, k, record);
        if (at == kNoEntry) continue;
        // The place is searched among the other entries; the list is put
        // back as it was before anything else happens.
        KeyList& list = index.lists[k - 1];
        list.erase(at);
        SearchResult found;
        const ErrCode e = search_list(ref, k, *key, list, new_value, SearchMode::Insert, found);
        list.insert(at, record);
        if (e != 0) return e;
        moves.from[k - 1] = at;
        moves.to[k - 1] = found.status == 0 ? found.position + 1 : found.position;
    }
    return core::err::kOk;
}

void dat_index_apply_update(FileRef& ref, std::uint32_t record, const KeyMoves& moves, std::uint32_t& entry) {
    KeyIndex& index = *ref.index;
    for (int k = 1; k <= index.keys && static_cast<std::size_t>(k) <= moves.from.size(); ++k) {
        if (moves.from[k - 1] == kNoEntry) continue;
        KeyList& list = index.lists[k - 1];
        list.erase(moves.from[k - 1]);
        list.insert(moves.to[k - 1], record);
        index.dirty = true;
    }
    const std::uint32_t own = dat_index_entry(index, ref.ctrl->current_key, record);
    entry = own == kNoEntry ? index.position : own;
}

ErrCode dat_index_update(FileRef& ref, std::uint32_t record, std::string_view old_record,
                         std::string_view new_record, std::uint32_t& entry) {
    KeyMoves moves;
    if (ErrCode e = dat_index_plan_update(ref, record, old_record, new_record, moves)) return e;
    dat_index_apply_update(ref, record, moves, entry);
    return core::err::kOk;
}

void dat_index_record_written(FileRef& ref, std::uint32_t record, std::string_view bytes) {
    KeyIndex& index = *ref.index;
    if (!index.kept.active()) return;
    std::string value;
    for (int k = 1; k <= index.keys; ++k) {
        key_value_of(*decl_key(ref.number, k), bytes, value);
        index.kept.keep(k, record, value);
    }
}

void dat_index_record_changed(FileRef& ref, std::uint32_t record) { ref.index->kept.forget(record); }

void dat_index_forget_keys(KeyIndex& index) { index.kept.clear(); }

}  // namespace vtl::data
