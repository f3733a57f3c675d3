#include "data/transaction.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "core/arena.h"
#include "core/file_service_names.h"
#include "core/file_service_whole.h"
#include "data/context.h"
#include "data/dirty_mark.h"
#include "data/file_ref.h"
#include "data/index_rebuild.h"
#include "data/key_index.h"
#include "platform/os_path.h"

namespace vtl::data {

namespace {

// ---------------------------------------------------------------------------
// Journal entries. Each is its payload's length (32-bit little-endian), the
// payload, and the payload's CRC-32. A payload is a kind letter, the data
// file's path (16-bit length, then its bytes), a 64-bit value and, for an
// image, the old bytes (32-bit length, then the bytes).

enum class EntryKind : char {
    Image = 'I',  // value: the byte offset where the bytes were
    Size = 'S',   // value: the data file's size before the transaction
};

struct JournalEntry {
    EntryKind kind = EntryKind::Image;
    std::string path;
    std::uint64_t value = 0;
    std::string bytes;
};

// No payload is longer: a record is at most a few kilobytes.
inline constexpr std::uint32_t kMaxPayload = 1u << 24;
inline constexpr std::uint32_t kJournalPiece = 64 * 1024;
inline constexpr int kWaitStepMs = 50;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = make_crc_table();

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put_le(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t get_le(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

std::string encode(const JournalEntry& e) {
    std::string payload;
    payload.push_back(static_cast<char>(e.kind));
    put_le(payload, e.path.size(), 2);
    payload += e.path;
    put_le(payload, e.value, 8);
    if (e.kind == EntryKind::Image) {
        put_le(payload, e.bytes.size(), 4);
        payload += e.bytes;
    }
    std::string out;
    put_le(out, payload.size(), 4);
    out += payload;
    put_le(out, crc32(payload), 4);
    return out;
}

// The payload read back; false when it is not one.
bool decode_payload(std::string_view p, JournalEntry& e) {
    if (p.size() < 1 + 2 + 8) return false;
    e.kind = static_cast<EntryKind>(p[0]);
    if (e.kind != EntryKind::Image && e.kind != EntryKind::Size) return false;
    const std::size_t path_len = get_le(p, 1, 2);
    if (3 + path_len + 8 > p.size()) return false;
    e.path.assign(p.substr(3, path_len));
    e.value = get_le(p, 3 + path_len, 8);
    std::size_t at = 3 + path_len + 8;
    if (e.kind == EntryKind::Size) return at == p.size();
    if (at + 4 > p.size()) return false;
    const std::size_t n = get_le(p, at, 4);
    at += 4;
    if (at + n != p.size()) return false;
    e.bytes.assign(p.substr(at, n));
    return true;
}

// The entries of a journal up to the first one that is cut short or fails
// its checksum: that one, and anything after it, never protected a change.
std::vector<JournalEntry> decode(std::string_view text) {
    std::vector<JournalEntry> out;
    std::size_t at = 0;
    while (at + 4 <= text.size()) {
        const std::uint64_t len = get_le(text, at, 4);
        if (len == 0 || len > kMaxPayload || at + 4 + len + 4 > text.size()) break;
        const std::string_view payload = text.substr(at + 4, len);
        if (get_le(text, at + 4 + len, 4) != crc32(payload)) break;
        JournalEntry e;
        if (!decode_payload(payload, e)) break;
        out.push_back(std::move(e));
        at += 4 + len + 4;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Paths. The journal names each data file by its whole runtime path, so
// that a process started in another folder finds the same file.

bool is_absolute(std::string_view p) {
    return !p.empty() && (p[0] == '\\' || p[0] == '/' || (p.size() > 1 && p[1] == ':'));
}

std::string absolute_path(std::string_view runtime) {
    if (is_absolute(runtime)) return std::string(runtime);
    core::ScratchScope scope;
    const core::StrVal cwd = core::file_getcwd();
    std::string out(cwd.is_text() ? cwd.view() : std::string_view("."));
    if (!out.empty() && out.back() != '\\') out += '\\';
    out += runtime;
    return out;
}

std::string folder_of(std::string_view runtime) {
    return std::string(runtime.substr(0, platform::os_path_name_start(runtime)));
}

std::string journal_in(std::string_view folder) { return std::string(folder) + std::string(kJournalName); }

bool same_path(std::string_view a, std::string_view b) {
    return platform::os_path_resolve(a) == platform::os_path_resolve(b);
}

// The mark of a change beside a data file named by path (its "FD" becomes
// "DRT", as dirty_mark_name makes it); empty when the name has no "FD".
std::string mark_beside(std::string_view data_path) {
    if (data_path.size() < 2) return {};
    const std::string_view ext = data_path.substr(data_path.size() - 2);
    if (platform::os_name_fold(ext[0]) != 'F' || platform::os_name_fold(ext[1]) != 'D') return {};
    return std::string(data_path.substr(0, data_path.size() - 2)) + "DRT";
}

constexpr std::uint8_t kReadSilent = core::open_flag::kUpdate | core::open_flag::kReadOnly | core::open_flag::kSilent;
constexpr std::uint8_t kUpdateSilent = core::open_flag::kUpdate | core::open_flag::kSilent;

// True while `held` is still the file the name gives (its writer may have
// removed it between our open and our lock).
bool still_named(core::FileHandle held, const std::string& name) {
    const core::FileOpen again = core::file_open(core::strval_of(name), kReadSilent);
    if (!again.ok()) return false;
    const bool same = core::file_same(held, again.handle);
    core::file_close(again.handle);
    return same;
}

core::ErrCode read_all(core::FileHandle h, std::string& out) {
    out.clear();
    const core::FileOffset size = core::file_size(h);
    if (size < 0) return core::err::kReadError;
    std::string piece(kJournalPiece, '\0');
    while (static_cast<core::FileOffset>(out.size()) < size) {
        const core::FileIo io = core::file_read(h, static_cast<core::FileOffset>(out.size()), piece, kJournalPiece);
        if (io.code == core::kAtEnd) break;
        if (!io.ok()) return core::err::kReadError;
        out.append(piece.data(), io.bytes);
        if (io.bytes == 0) break;
    }
    return core::err::kOk;
}

// ---------------------------------------------------------------------------
// Writing the old contents back.

struct Target {
    std::string path;
    core::FileHandle handle = core::kNoHandle;
    bool own = false;  // opened (and locked) by the rollback itself
};

// The data files an entry list names, once each, in order of appearance.
std::vector<Target> targets_of(const std::vector<JournalEntry>& entries) {
    std::vector<Target> out;
    for (const JournalEntry& e : entries) {
        const bool known = std::any_of(out.begin(), out.end(), [&](const Target& t) { return t.path == e.path; });
        if (!known) out.push_back(Target{e.path});
    }
    return out;
}

// Writes every image back and cuts every data file to its old size, then
// syncs each file. Every target has its handle.
core::ErrCode write_back(const std::vector<JournalEntry>& entries, const std::vector<Target>& targets) {
    core::ErrCode first = core::err::kOk;
    for (const Target& t : targets) {
        std::uint64_t cut = UINT64_MAX;
        core::ErrCode e = core::err::kOk;
        for (const JournalEntry& j : entries) {
            if (j.path != t.path) continue;
            if (j.kind == EntryKind::Size) {
                cut = std::min(cut, j.value);
                continue;
            }
            const core::FileIo io = core::file_write(t.handle, static_cast<core::FileOffset>(j.value), j.bytes);
            if (e == 0 && (!io.ok() || io.bytes != j.bytes.size())) e = core::err::kWriteError;
        }
        if (e == 0 && cut != UINT64_MAX && static_cast<std::uint64_t>(core::file_size(t.handle)) > cut)
            e = core::file_truncate(t.handle, static_cast<core::FileOffset>(cut));
        if (e == 0) e = core::file_sync(t.handle);
        if (e != 0 && first == 0) first = dat_fail(core::err::kWriteError, t.path);
    }
    return first;
}

// Makes the mark of a change beside each data file, so that its index is
// rebuilt at its next open whatever the index on the disk says.
core::ErrCode mark_targets(const std::vector<Target>& targets) {
    for (const Target& t : targets) {
        const std::string mark = mark_beside(t.path);
        if (mark.empty()) continue;
        const core::FileOpen o = core::file_open(core::strval_of(mark), kUpdateSilent);
        if (!o.ok()) return dat_fail(o.code, mark);
        core::ErrCode e = core::file_sync(o.handle);
        const core::ErrCode closed = core::file_close(o.handle);
        if (e == 0) e = closed;
        if (e == 0) e = core::file_sync_folder(core::strval_of(mark));
        if (e != 0) return dat_fail(core::err::kWriteError, mark);
    }
    return core::err::kOk;
}

void close_own(std::vector<Target>& targets) {
    for (Target& t : targets)
        if (t.own && t.handle != core::kNoHandle) {
            core::file_close(t.handle);
            t.handle = core::kNoHandle;
            t.own = false;
        }
}

// Opens and locks each data file that has no handle yet; a missing file
// has nothing to restore and drops out. 0, or the failure (175 when a
// living process holds a file), with nothing left open.
core::ErrCode reach_targets(std::vector<Target>& targets) {
    for (Target& t : targets) {
        if (t.handle != core::kNoHandle) continue;
        if (!core::file_exists(core::strval_of(t.path))) continue;
        const core::FileOpen o = core::file_open(core::strval_of(t.path), kUpdateSilent);
        if (!o.ok()) {
            close_own(targets);
            return dat_fail(o.code, t.path);
        }
        t.handle = o.handle;
        t.own = true;
        if (core::file_lock(o.handle) != 0) {
            close_own(targets);
            return dat_fail(core::err::kPermissionDenied, t.path);
        }
    }
    std::erase_if(targets, [](const Target& t) { return t.handle == core::kNoHandle; });
    return core::err::kOk;
}

core::ErrCode remove_journal(const std::string& name) {
    const core::StrVal n = core::strval_of(name);
    const core::ErrCode e = core::file_remove(n);
    if (e != 0 && e != core::err::kFileNotFound) return dat_fail(core::err::kFileIo, name);
    if (core::file_sync_folder(n) != 0) return dat_fail(core::err::kWriteError, name);
    return core::err::kOk;
}

// Rolls back the journal of a writer that died, which this process holds
// locked through `held`: `data` is the handle of `data_path` when the
// caller has it open and locked already. Its own handles are opened and
// locked here; a data file that a living process holds stops the rollback
// with 175 (the journal stays). Missing data files have nothing to restore.
core::ErrCode roll_back_dead(const std::string& journal, const std::vector<JournalEntry>& entries,
                             const std::string& data_path, core::FileHandle data) {
    std::vector<Target> targets = targets_of(entries);
    for (Target& t : targets)
        if (data != core::kNoHandle && same_path(t.path, data_path)) t.handle = data;
    core::ErrCode result = reach_targets(targets);
    if (result == 0) result = mark_targets(targets);
    if (result == 0) result = write_back(entries, targets);
    close_own(targets);
    if (result == 0) result = remove_journal(journal);
    return result;
}

// ---------------------------------------------------------------------------
// The transaction of this process.

TxnState& state() { return data_context().txn; }

void reset_state() {
    TxnState& t = state();
    if (t.journal != core::kNoHandle) core::file_close(t.journal);
    t = TxnState{};
}

core::ErrCode append_entry(const JournalEntry& e) {
    TxnState& t = state();
    const std::string bytes = encode(e);
    // Written where the last whole entry ended, so that a write that
    // failed half-way leaves nothing between two entries.
    const core::FileIo io = core::file_write(t.journal, static_cast<core::FileOffset>(t.journal_end), bytes);
    if (!io.ok() || io.bytes != bytes.size()) return dat_fail(core::err::kWriteError, t.journal_name.view());
    if (core::file_sync(t.journal) != 0) return dat_fail(core::err::kWriteError, t.journal_name.view());
    t.journal_end += bytes.size();
    return core::err::kOk;
}

// Takes the journal's name in `folder`: made and locked here, or, when a
// dead writer left one, rolled back first. Waits for a living writer's
// transaction to end, up to kJournalWaitMs.
core::ErrCode journal_start(const std::string& folder) {
    TxnState& t = state();
    const std::string name = journal_in(folder);
    const core::StrVal n = core::strval_of(name);
    for (int waited = 0;;) {
        const core::FileOpen o = core::file_open(n, kUpdateSilent);
        if (!o.ok()) return dat_fail(o.code, name);
        if (core::file_lock(o.handle) != 0) {
            core::file_close(o.handle);
            if (waited >= kJournalWaitMs) return dat_fail(core::err::kPermissionDenied, name);
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitStepMs));
            waited += kWaitStepMs;
            continue;
        }
        if (!still_named(o.handle, name)) {
            core::file_close(o.handle);
            continue;
        }
        const core::FileOffset size = core::file_size(o.handle);
        if (size > 0) {
            std::string text;
            core::ErrCode e = read_all(o.handle, text);
            if (e == 0) e = roll_back_dead(name, decode(text), {}, core::kNoHandle);
            core::file_close(o.handle);
            if (e != 0) return e;
            continue;
        }
        if (core::file_sync_folder(n) != 0) {
            core::file_close(o.handle);
            core::file_remove(n);
            return dat_fail(core::err::kWriteError, name);
        }
        t.journal = o.handle;
        t.journal_name = name;
        t.folder = folder;
        t.journal_end = 0;
        return core::err::kOk;
    }
}

// The declared files this transaction changed that are still open, with
// their references.
std::vector<FileRef> open_touched() {
    std::vector<FileRef> out;
    for (const TxnFile& f : state().files) {
        FileRef ref;
        if (dat_open_ref(f.file, ref) != 0 || ref.read_only()) continue;
        if (!same_path(absolute_path(ref.ctrl->data_name.view()), f.path)) continue;
        out.push_back(ref);
    }
    return out;
}

}  // namespace

core::ErrCode txn_begin() {
    ++state().depth;
    return core::err::kOk;
}

bool txn_active() { return state().depth > 0; }

core::ErrCode txn_before_change(FileRef& ref, std::uint32_t record) {
    TxnState& t = state();
    if (t.depth == 0 || !ref.open() || ref.read_only() || !ref.ctrl->temp_data.empty()) return core::err::kOk;
    std::size_t at = 0;
    while (at < t.files.size() && t.files[at].file != ref.number) ++at;
    if (at == t.files.size()) {
        TxnFile f;
        f.file = ref.number;
        f.path = absolute_path(ref.ctrl->data_name.view());
        const std::string folder = folder_of(f.path);
        if (t.journal == core::kNoHandle) {
            if (core::ErrCode e = journal_start(folder)) return e;
        } else if (!same_path(folder, t.folder.view())) {
            return dat_fail(core::err::kNotHandled, f.path);
        }
        const core::FileOffset size = core::file_size(ref.ctrl->data_handle);
        if (size < 0) return dat_fail(core::err::kReadError, f.path);
        f.base_size = static_cast<std::uint64_t>(size);
        t.files.push_back(std::move(f));
    }
    TxnFile& f = t.files[at];
    const std::uint64_t l = ref.length();
    const std::uint64_t offset = static_cast<std::uint64_t>(record) * l;
    if (offset + l > f.base_size) {
        // Past the old end: cutting the file back undoes it.
        if (f.size_kept) return core::err::kOk;
        if (core::ErrCode e = append_entry(JournalEntry{EntryKind::Size, f.path, f.base_size, {}})) return e;
        f.size_kept = true;
        return core::err::kOk;
    }
    if (std::find(f.imaged.begin(), f.imaged.end(), record) != f.imaged.end()) return core::err::kOk;
    std::string bytes(l, '\0');
    const core::FileIo io = core::file_read(ref.ctrl->data_handle, static_cast<core::FileOffset>(offset), bytes,
                                            static_cast<std::uint32_t>(l));
    if (!io.ok() || io.bytes != l) return dat_fail(core::err::kReadError, f.path);
    if (core::ErrCode e = append_entry(JournalEntry{EntryKind::Image, f.path, offset, std::move(bytes)})) return e;
    f.imaged.push_back(record);
    return core::err::kOk;
}

core::ErrCode txn_commit() {
    TxnState& t = state();
    if (t.depth == 0) return core::err::kOk;
    if (--t.depth > 0) return core::err::kOk;
    if (t.journal == core::kNoHandle) {
        reset_state();
        return core::err::kOk;
    }
    for (const FileRef& ref : open_touched()) {
        if (core::file_sync(ref.ctrl->data_handle) != 0) {
            const core::ErrCode e = dat_fail(core::err::kWriteError, ref.ctrl->data_name.view());
            t.depth = 1;
            txn_rollback();
            return e;
        }
    }
    const core::StrVal n = core::strval_of(t.journal_name.view());
    const core::ErrCode removed = core::file_remove(n);
    if (removed != 0) {
        const core::ErrCode e = dat_fail(core::err::kFileIo, t.journal_name.view());
        t.depth = 1;
        txn_rollback();
        return e;
    }
    // Removed: the changes stand. A folder that cannot be synced is
    // answered, though nothing can be undone any more.
    core::ErrCode result = core::err::kOk;
    if (core::file_sync_folder(n) != 0) result = dat_fail(core::err::kWriteError, t.journal_name.view());
    reset_state();
    return result;
}

core::ErrCode txn_rollback() {
    TxnState& t = state();
    if (t.depth == 0) return core::err::kOk;
    if (t.journal == core::kNoHandle) {
        reset_state();
        return core::err::kOk;
    }
    std::string text;
    core::ErrCode result = read_all(t.journal, text);
    const std::vector<JournalEntry> entries = decode(text);
    std::vector<Target> targets = targets_of(entries);
    std::vector<FileRef> refs = open_touched();
    for (Target& target : targets)
        for (const FileRef& ref : refs)
            if (same_path(absolute_path(ref.ctrl->data_name.view()), target.path)) target.handle = ref.ctrl->data_handle;
    for (FileRef& ref : refs)
        if (result == 0) result = dirty_mark_set(ref);
    // A file closed since its change is reached by its path, as after a crash.
    std::vector<Target> closed;
    for (const Target& target : targets)
        if (target.handle == core::kNoHandle) closed.push_back(target);
    if (result == 0) result = reach_targets(closed);
    if (result == 0) result = mark_targets(closed);
    for (Target& target : targets)
        for (const Target& c : closed)
            if (c.path == target.path) target.handle = c.handle;
    if (result == 0) {
        std::erase_if(targets, [](const Target& x) { return x.handle == core::kNoHandle; });
        result = write_back(entries, targets);
    }
    close_own(closed);
    // The indexes in memory follow the data files as they are now.
    for (FileRef& ref : refs) {
        dat_index_forget_data(*ref.index);
        dat_index_forget_keys(*ref.index);
        ref.ctrl->data_bytes = -1;  // appended records may have been cut off
        if (ref.has_index()) {
            RebuildReport report;
            if (dat_index_rebuild(ref, report) == 0) ref.index->dirty = true;
            else if (result == 0) result = core::err::kReadError;
        }
        const core::FileOffset size = core::file_size(ref.ctrl->data_handle);
        if (ref.ctrl->buffer_record != kNoRecord &&
            static_cast<core::FileOffset>(ref.ctrl->buffer_record + 1) * ref.length() > size)
            ref.ctrl->buffer_record = kNoRecord;
    }
    // Until the journal is gone a failure leaves it to the next open, which
    // finds its writer gone once this process lets it go.
    if (result == 0) result = remove_journal(t.journal_name.str());
    reset_state();
    return result;
}

core::ErrCode txn_recover_at_open(const FileRef& ref, core::FileHandle data) {
    const std::string data_path = absolute_path(ref.ctrl->data_name.view());
    const std::string name = journal_in(folder_of(data_path));
    const core::StrVal n = core::strval_of(name);
    if (state().journal != core::kNoHandle && same_path(name, state().journal_name.view())) return core::err::kOk;
    if (!core::file_exists(n)) return core::err::kOk;
    const core::FileOpen o = core::file_open(n, kReadSilent);
    if (!o.ok()) return core::err::kOk;  // gone meanwhile
    core::ErrCode result = core::err::kOk;
    // A living writer holds its journal locked: it is left alone.
    if (core::file_lock(o.handle) == 0 && still_named(o.handle, name)) {
        std::string text;
        result = read_all(o.handle, text);
        const std::vector<JournalEntry> entries = decode(text);
        const bool named = std::any_of(entries.begin(), entries.end(),
                                       [&](const JournalEntry& e) { return same_path(e.path, data_path); });
        if (result == 0 && entries.empty()) result = remove_journal(name);
        else if (result == 0 && named) result = roll_back_dead(name, entries, data_path, data);
    }
    core::file_close(o.handle);
    return result;
}

}  // namespace vtl::data
