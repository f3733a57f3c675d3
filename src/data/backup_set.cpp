/*
 * Takes a backup set: each declared data file and its index are copied into a temporary folder, or
 * in incremental mode hard-linked from the newest earlier set when unchanged, and the folder is
 * synced, given a manifest and renamed to a dated set name. A lock file made first marks the
 * temporary folder as in use, and each run clears leftovers whose lock is no longer present.
 * SetBuilder gathers manifest entries, report counts and the folders that received files; add_pair
 * brings each pair to a consistent state under its locks before passing both paths to it.
 * backup_sets lists sets in date, time and number order, which newest_set walks backwards.
 */
#include "data/backup_set.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/env_table.h"
#include "core/file_service.h"
#include "core/file_service_names.h"
#include "core/file_service_whole.h"
#include "core/paths.h"
#include "core/sha256.h"
#include "data/context.h"
#include "data/declarations.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/lock_file.h"
#include "data/manifest.h"
#include "data/pair_locks.h"
#include "data/record_file.h"
#include "expr/stores/sysvars.h"
#include "platform/os_clock.h"
#include "platform/os_dir.h"
#include "platform/os_file.h"
#include "platform/os_path.h"
#include "platform/os_tree.h"

namespace vtl::data {

namespace {

using core::ErrCode;
namespace err = core::err;

constexpr std::string_view kPartialStart = "~backup-";
constexpr std::string_view kPartialEnd = ".partial";
constexpr std::string_view kLockEnd = ".lock";
constexpr std::string_view kDefaultPrefix = "VT";
// Highest set number tried in one second before the rename gives up.
constexpr int kMostSetsPerSecond = 1000;

core::StrVal sv(std::string_view s) { return core::strval_of(s); }

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}
bool starts_with(std::string_view s, std::string_view start) { return s.substr(0, start.size()) == start; }

// The application's two-character prefix (the start of its code).
std::string prefix() {
    // Names shorter than two bytes fall back to kDefaultPrefix.
    const core::StrVal p = core::env_get(core::env::kSettings, core::env::kApName);
    return p.len >= 2 ? std::string(p.view().substr(0, 2)) : std::string(kDefaultPrefix);
}

std::string app_code() {
    const core::StrVal p = core::env_get(core::env::kSettings, core::env::kApName);
    return p.len > 0 ? std::string(p.view()) : std::string(kDefaultPrefix);
}

// Two digits for values 0 to 99: 7 gives "07".
std::string two(int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

// The date and time of a set's name and manifest.
struct Moment {
    std::int32_t date = 0;
    std::int32_t time = 0;  // HHMMSS
};

Moment now() {
    const platform::LocalStamp s = platform::os_local_now();
    const int seconds = s.ms_of_day / 1000;
    // 45296000 ms of the day is 45296 s, so 12 * 10000 + 34 * 100 + 56 gives 123456.
    return Moment{s.date, seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60};
}

std::string set_name(const Moment& m, int n) {
    const int t = m.time;
    std::string name = prefix() + "_" + std::to_string(m.date) + "_" + two(t / 10000) + two(t / 100 % 100) + two(t % 100);
    // The first set of a second has no number; the second one ends in "_2".
    if (n > 1) name += "_" + std::to_string(n);
    return name;
}

// What a set's name says: its date, time and number in the second; nothing
// for a name of another kind.
struct SetName {
    std::int32_t date = 0;
    std::int32_t time = 0;
    int n = 1;
    // Date, then time, then number; with date and HHMMSS time as plain numbers this is time order.
    bool operator<(const SetName& o) const {
        return std::tie(date, time, n) < std::tie(o.date, o.time, o.n);
    }
};

std::optional<SetName> parse_set_name(std::string_view name) {
    // The prefix comes from the current application name, so sets of another prefix are not
    // listed.
    const std::string p = prefix() + "_";
    if (!starts_with(name, p)) return std::nullopt;
    name.remove_prefix(p.size());
    // Eight date digits, '_', six time digits; the loop checks every position but the underscore
    // at 8.
    if (name.size() < 15 || name[8] != '_') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
    SetName s;
    s.date = std::stoi(std::string(name.substr(0, 8)));
    s.time = std::stoi(std::string(name.substr(9, 6)));
    name.remove_prefix(15);
    if (!name.empty()) {
        // An optional suffix is '_' followed by one to four digits, which holds any number up to
        // kMostSetsPerSecond.
        if (name.size() < 2 || name[0] != '_' || name.size() > 5) return std::nullopt;
        for (char c : name.substr(1))
            if (c < '0' || c > '9') return std::nullopt;
        s.n = std::stoi(std::string(name.substr(1)));
    }
    return s;
}

// The newest complete set of the folder and its manifest.
struct Newest {
    std::string folder;
    Manifest manifest;
};

std::optional<Newest> newest_set(std::string_view folder) {
    const std::vector<std::string> sets = backup_sets(folder);
    // Newest first; a set whose manifest cannot be read is passed over for the one before it.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        Newest n;
        n.folder = core::path_join(folder, *it);
        if (manifest_read(core::path_join(n.folder, kManifestName), n.manifest) == 0) return n;
    }
    return std::nullopt;
}

// Removes what stopped backups left in the folder: temporary folders and
// lock files whose owner is gone.
void remove_leftovers(const std::string& os_folder) {
    for (const std::string& name : platform::os_folder_names(os_folder)) {
        // Only names of the kPartialStart kind ending in kPartialEnd or kLockEnd are considered;
        // either end leads to the same base.
        if (!starts_with(name, kPartialStart)) continue;
        std::string base = name;
        if (ends_with(name, kPartialEnd)) base.resize(name.size() - kPartialEnd.size());
        else if (ends_with(name, kLockEnd)) base.resize(name.size() - kLockEnd.size());
        else continue;
        const std::string lock = os_folder + "/" + base + std::string(kLockEnd);
        // A present lock means its run may still be working, so its folder is kept.
        if (lock_present(lock)) continue;
        // The temporary folder goes before its lock, so a run that stops between them leaves only
        // a lock to clear next time.
        platform::os_remove_tree(os_folder + "/" + base + std::string(kPartialEnd));
        platform::os_remove(lock);
    }
}

bool needs_repair(int f) {
    FileRef ref;
    // A file number without a reference never needs repair.
    if (dat_ref(f, ref) != 0) return false;
    if (core::file_exists(sv(dat_file_name(f, FileKind::Reorganise)))) return true;
    // A dirty mark whose writer is gone, or a reorganisation file, means a read-write open must
    // come first.
    return dirty_mark_present(ref) && !dirty_mark_writer_running(ref);
}

class SetBuilder {
public:
    SetBuilder(std::string folder, CopyProgress progress, BackupReport& report, bool incremental)
        : folder_(std::move(folder)), progress_(progress), report_(report), incremental_(incremental) {}

    // Filled only in incremental mode, and then only when an earlier set has a readable manifest.
    std::optional<Newest> newest;
    Manifest manifest;
    // Taken from each target by cutting at its last backslash.
    std::set<std::string> folders;  // runtime folders of the set that got files

    // Copies one file of a pair into the set.
    ErrCode add(const std::string& source) {
        // A missing file is skipped without error, so a pair without an index adds its data file
        // alone.
        if (!core::file_exists(sv(source))) return err::kOk;
        const std::string inside = backup_path_in_set(source);
        // Two declared files on one data file: it is in the set once.
        if (manifest_find(manifest, inside) != nullptr) return err::kOk;
        const std::string target = core::path_join(folder_, inside);
        ManifestEntry entry;
        entry.path = inside;
        // No answer from from_newest falls through to a full copy; an error stops the set; kOk
        // means the file was linked.
        if (incremental_ && newest) {
            if (const std::optional<ErrCode> r = from_newest(source, target, entry)) {
                if (*r != 0) return *r;
                finish(entry, target);
                return err::kOk;
            }
        }
        CopyCheck check;
        if (ErrCode e = file_copy_quiet(source, target, check)) return e;
        entry.size = check.size;
        entry.sha256 = check.sha256;
        ++report_.copied;
        finish(entry, target);
        return err::kOk;
    }

private:
    void finish(ManifestEntry& entry, const std::string& target) {
        // The entry is moved, so the caller's entry is left empty.
        manifest.files.push_back(std::move(entry));
        const std::size_t cut = target.find_last_of('\\');
        // A target without a backslash is recorded as the folder itself.
        folders.insert(cut == std::string::npos ? target : target.substr(0, cut));
    }

    // The copy without its folder sync: the set's folders are synced once
    // at the end.
    ErrCode file_copy_quiet(const std::string& source, const std::string& target, CopyCheck& check) {
        StagedCopy staged;
        // A failed commit discards the staged copy before its error is returned.
        if (ErrCode e = file_copy_stage(source, target, progress_, staged)) return e;
        if (ErrCode e = file_copy_commit(staged)) {
            file_copy_discard(staged);
            return e;
        }
        check = staged.check;
        return err::kOk;
    }

    // Incremental mode against the newest set: the answer when the file was
    // dealt with (linked), nothing when it is to be copied.
    std::optional<ErrCode> from_newest(const std::string& source, const std::string& target, ManifestEntry& entry) {
        const ManifestEntry* before = manifest_find(newest->manifest, entry.path);
        // A file absent from the newest set is copied.
        if (before == nullptr) return std::nullopt;
        const std::string copy = core::path_join(newest->folder, before->path);
        platform::OsStamp now_stamp, copy_stamp;
        if (platform::os_stamp(platform::os_path_resolve(source), now_stamp) != 0 ||
            platform::os_stamp(platform::os_path_resolve(copy), copy_stamp) != 0)
            return std::nullopt;
        // A source older than its copy is counted in report.older and in HCount and then copied
        // afresh.
        if (now_stamp.written_ns < copy_stamp.written_ns) {
            ++report_.older;
            expr::sysvar_set(expr::SysVar::HCount, static_cast<std::int16_t>(expr::sysvar_get(expr::SysVar::HCount) + 1));
            return std::nullopt;
        }
        // The link is used only when write time and size match the copy and the size matches the
        // earlier manifest; any difference means a full copy.
        if (now_stamp.written_ns != copy_stamp.written_ns || now_stamp.size != copy_stamp.size ||
            copy_stamp.size != before->size)
            return std::nullopt;
        const std::size_t cut = target.find_last_of('\\');
        if (cut != std::string::npos) {
            // A folder that cannot be made is the one failure here that stops the set; a refused
            // link only falls back to copying.
            if (const int e = platform::os_make_folders(platform::os_path_resolve(target.substr(0, cut))))
                return dat_fail(copy_os_code(e, err::kFileIo), target);
        }
        if (platform::os_hard_link(platform::os_path_resolve(copy), platform::os_path_resolve(target)) != 0)
            return std::nullopt;
        // The linked copy must still be what the newest set's manifest says.
        std::string bytes;
        // A mismatch removes the link and the file is copied instead.
        if (file_read_all(target, bytes) != 0 || core::sha256_hex(bytes) != before->sha256) {
            core::file_remove(sv(target));
            return std::nullopt;
        }
        entry.size = before->size;
        entry.sha256 = before->sha256;
        ++report_.linked;
        // Count rises by one for each linked file.
        expr::sysvar_set(expr::SysVar::Count, static_cast<std::int16_t>(expr::sysvar_get(expr::SysVar::Count) + 1));
        return err::kOk;
    }

    std::string folder_;
    CopyProgress progress_;
    BackupReport& report_;
    bool incremental_;
};

// Copies the data file and then the index of one declared file into the set.
ErrCode add_pair(int f, SetBuilder& set) {
    FileRef ref;
    if (ErrCode e = dat_ref(f, ref)) return e;
    const std::string data = dat_file_name(f, FileKind::Data);
    const std::string index = dat_file_name(f, FileKind::Index);
    // own: this process has the pair open and not on temporary data; own_writer adds that the open
    // is not read-only.
    const bool own = ref.open() && ref.ctrl->temp_data.empty();
    const bool own_writer = own && !ref.read_only();
    if (!own_writer && needs_repair(f)) {
        // A read-write open repairs the pair (or finishes its reorganisation);
        // a read-only open of this process, which repaired only its memory,
        // is opened again afterwards as it was.
        const std::uint8_t flags = ref.ctrl->open_flags;
        // This process's open is closed first, its flags kept for the reopen below.
        if (own)
            if (ErrCode e = dat_close(f)) return e;
        const ErrCode opened = dat_open(f, 0);
        const ErrCode closed = dat_close(f);
        // Results below kFirstError are not failures; the open's failure is reported before the
        // close's.
        if (opened >= err::kFirstError) return opened;
        if (closed != 0) return closed;
        if (own) {
            const ErrCode again = dat_open(f, flags);
            if (again >= err::kFirstError) return again;
        }
    }
    // A data file still missing after any repair leaves nothing to copy.
    if (!core::file_exists(sv(data))) return err::kOk;
    if (own_writer) {
        // Unsaved changes of this process reach the disk first.
        if (ErrCode e = dat_refresh(f, 0)) return e;
    }
    PairLocks locks;
    // Both locks are taken before either file is copied.
    if (ErrCode e = locks.take(f, own && !ref.ctrl->lock_path.empty(), own_writer)) return e;
    // A writer that came and died between the repair and the locks.
    if (!own_writer && dirty_mark_present(ref)) return dat_fail(err::kPermissionDenied, data);
    // The data file goes before its index.
    if (ErrCode e = set.add(data)) return e;
    return set.add(index);
}

ErrCode write_manifest(const std::string& folder, const Manifest& m) {
    const std::string name = core::path_join(folder, kManifestName);
    const core::FileOpen o = core::file_open(sv(name), core::open_flag::kTruncate | core::open_flag::kSilent);
    if (!o.ok()) return dat_fail(o.code, name);
    const std::string text = manifest_text(m);
    // Write, sync and close run in turn; the first failure is the one reported, with the
    // manifest's name.
    ErrCode e = core::file_write(o.handle, 0, text).ok() ? err::kOk : err::kFileIo;
    if (e == 0 && core::file_sync(o.handle) != 0) e = err::kFileIo;
    const ErrCode closed = core::file_close(o.handle);
    if (e == 0 && closed != 0) e = err::kFileIo;
    return e == 0 ? e : dat_fail(e, name);
}

// The set's folders, deepest first, then its top.
ErrCode sync_folders(const std::string& top, const std::set<std::string>& folders) {
    std::vector<std::string> all(folders.begin(), folders.end());
    // Longer paths first, so deeper folders are synced before their parents.
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& f : all) {
        // Each folder, and the entries of its folders up to the top.
        for (std::string at = f; at.size() > top.size(); at = at.substr(0, at.find_last_of('\\')))
            if (ErrCode e = core::file_sync_folder(sv(core::path_join(at, "x")))) return e;
    }
    // The top is synced last, once every folder under it is done.
    return core::file_sync_folder(sv(core::path_join(top, "x")));
}

}  // namespace

std::string backup_path_in_set(std::string_view path) {
    std::string p(path);
    // Separators become backslashes before any part is compared.
    for (char& c : p)
        if (c == '/') c = '\\';
    // A path inside the current folder is taken from there.
    std::string cwd = platform::os_current_dir();
    if (!cwd.empty() && cwd.back() != '\\') cwd += '\\';
    // The current folder is cut only from a longer path, compared with os_name_equal.
    if (!cwd.empty() && p.size() > cwd.size() && platform::os_name_equal(p.substr(0, cwd.size()), cwd))
        p.erase(0, cwd.size());
    // A drive letter is dropped.
    if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
    std::string out;
    std::size_t at = 0;
    // The bound includes p.size() so the part after the last backslash is kept.
    while (at <= p.size()) {
        std::size_t end = p.find('\\', at);
        if (end == std::string::npos) end = p.size();
        const std::string part = p.substr(at, end - at);
        // Empty, "." and ".." parts are dropped, not resolved: "C:\data\..\x.dat" gives
        // "data\x.dat".
        if (!part.empty() && part != "." && part != "..") {
            if (!out.empty()) out += '\\';
            out += part;
        }
        at = end + 1;
    }
    return out;
}

std::vector<std::string> backup_sets(std::string_view folder) {
    std::vector<std::pair<SetName, std::string>> found;
    const std::string os_folder = platform::os_path_resolve(folder);
    for (const std::string& name : platform::os_folder_names(os_folder)) {
        const std::optional<SetName> s = parse_set_name(name);
        platform::OsStamp st;
        // Only names that parse as set names and are folders are listed.
        if (s && platform::os_stamp(os_folder + "/" + name, st) == 0 && st.folder) found.emplace_back(*s, name);
    }
    // Sorted by what the names say rather than by their text.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& [s, name] : found) names.push_back(std::move(name));
    return names;
}

ErrCode backup_take(std::string_view folder_in, CopyProgress progress, BackupReport& report) {
    report = BackupReport{};
    std::string folder(folder_in);
    while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const std::string os_folder = platform::os_path_resolve(folder);
    platform::OsStamp st;
    if (folder.empty() || platform::os_stamp(os_folder, st) != 0 || !st.folder)
        return dat_fail(err::kFileNotFound, folder);

    // The set's lock first: the first thing made in the folder.
    const Moment moment = now();
    // Process number, date and time make the base differ between runs.
    const std::string base = std::string(kPartialStart) + std::to_string(::getpid()) + "-" +
                             std::to_string(moment.date) + "-" + std::to_string(moment.time);
    const std::string lock = os_folder + "/" + base + std::string(kLockEnd);
    int held = kNoLockHeld;
    // A refused lock fails the backup before anything else is made.
    if (lock_take(lock, held) != 0) return dat_fail(err::kPermissionDenied, folder);
    // Runs after this run's own lock exists, so its own temporary name is never cleared.
    remove_leftovers(os_folder);
    const std::string temp = core::path_join(folder, base + std::string(kPartialEnd));
    const std::string os_temp = platform::os_path_resolve(temp);
    if (const int e = platform::os_make_folders(os_temp)) {
        lock_release(lock, held);
        // A missing folder keeps kFileNotFound; any other OS failure becomes kPermissionDenied.
        return dat_fail(copy_os_code(e, err::kPermissionDenied) == err::kFileNotFound ? err::kFileNotFound
                                                                                       : err::kPermissionDenied,
                        folder);
    }

    const bool incremental = (expr::sysvar_get(expr::SysVar::AuxStat) & kAuxIncremental) != 0;
    SetBuilder set(temp, progress, report, incremental);
    // The temporary folder already exists, but its name does not parse as a set name, so it is
    // never taken as the newest.
    if (incremental) set.newest = newest_set(folder);
    set.manifest.app = app_code();
    set.manifest.date = moment.date;
    set.manifest.time = moment.time;
    ErrCode result = err::kOk;
    // Declared files are numbered from 1; the loop stops at the first error.
    for (int f = 1; f <= decl_file_count() && result == 0; ++f) result = add_pair(f, set);
    if (result == 0) result = sync_folders(temp, set.folders);
    if (result == 0) result = write_manifest(temp, set.manifest);
    // Files and folders are synced and the manifest written and synced before the rename, so a
    // renamed set always has its manifest.
    if (result == 0) result = core::file_sync_folder(sv(core::path_join(temp, kManifestName)));
    if (result == 0) {
        // The final name: the first free one of the second.
        // A folder is never renamed over one that holds anything (a set
        // always holds its manifest): a taken name refuses the rename.
        int e = EEXIST;
        // Starts at 1 and moves to the next number only while the name is taken.
        for (int n = 1; n <= kMostSetsPerSecond && (e == EEXIST || e == ENOTEMPTY); ++n) {
            report.set = core::path_join(folder, set_name(moment, n));
            e = platform::os_rename(os_temp, platform::os_path_resolve(report.set), false);
        }
        // A failure is reported with the last name tried.
        result = e == 0 ? err::kOk : dat_fail(err::kFileIo, report.set);
    }
    if (result == 0) result = core::file_sync_folder(sv(report.set));
    // Any failure removes the temporary tree and clears report.set; the report's counts are kept.
    if (result != 0) {
        platform::os_remove_tree(os_temp);
        report.set.clear();
    }
    // Reached on every path after the lock was taken, success or failure.
    lock_release(lock, held);
    return result;
}

}  // namespace vtl::data
