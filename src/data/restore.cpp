/*
 * Restores a declared file's data file and index from a backup folder in two steps. restore_plan
 * maps the chosen path to a declared file, takes both sources from the chosen file's folder and,
 * when a manifest is found there or above, keeps the entries the copies must match. restore_pair
 * closes the file, takes its pair locks, stages and checks the copies, and hands them to
 * replace_pair, which commits them under the file's change mark while a hard link keeps the old
 * data file.
 */
#include "data/restore.h"

#include "core/file_service.h"
#include "core/file_service_whole.h"
#include "core/paths.h"
#include "data/context.h"
#include "data/declarations.h"
#include "data/dirty_mark.h"
#include "data/file_names.h"
#include "data/file_ref.h"
#include "data/lock_file.h"
#include "data/record_file.h"
#include "data/pair_locks.h"
#include "platform/os_file.h"
#include "platform/os_dir.h"
#include "platform/os_path.h"
#include "platform/os_tree.h"

namespace vtl::data {

namespace {

using core::ErrCode;
namespace err = core::err;

// Appended to the data file's name for the hard link that keeps the old data file while the new
// pair is committed.
constexpr std::string_view kKeptEnd = ".~old";
// Folders looked at for a manifest, the chosen file's own first.
constexpr int kManifestDepth = 32;

core::StrVal sv(std::string_view s) { return core::strval_of(s); }

std::string name_of(std::string_view path) {
    return std::string(path.substr(platform::os_path_name_start(path)));
}

// Empty when the path has no folder part; trailing separators are stripped, but never the last
// character, so a one-character root stays.
std::string folder_of(std::string_view path) {
    const std::size_t start = platform::os_path_name_start(path);
    if (start == 0) return {};
    std::string f(path.substr(0, start));
    while (f.size() > 1 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    return f;
}

// The declared file whose data file or index is named `name`; 0 for none.
int declared_by_name(std::string_view name) {
    // Only bare file names are compared, and the lowest declared number with a matching data or
    // index name wins.
    for (int f = 1; f <= decl_file_count(); ++f)
        for (FileKind k : {FileKind::Data, FileKind::Index})
            if (platform::os_name_equal(name_of(dat_file_name(f, k)), name)) return f;
    return 0;
}

// The chosen file's folder or the nearest above it with a manifest: its
// runtime folder, empty when none.
std::string manifest_folder(std::string folder) {
    // An empty folder stands for the current directory; the walk goes up at most kManifestDepth
    // levels and stops at a root, where folder_of gives nothing or the same folder.
    if (folder.empty()) folder = platform::os_current_dir();
    for (int i = 0; i < kManifestDepth && !folder.empty(); ++i) {
        if (core::file_exists(sv(core::path_join(folder, kManifestName)))) return folder;
        const std::string up = folder_of(folder);
        if (up.empty() || up == folder) break;
        folder = up;
    }
    return {};
}

// A path below `top`, as the manifest names it.
std::string relative_to(const std::string& top, const std::string& path) {
    // Both paths get backslashes and top a trailing one, so top "D:/SET" and path
    // "D:/SET/SUB/X.FD" give "SUB\X.FD"; a path outside top gives only its file name.
    std::string p = path;
    for (char& c : p)
        if (c == '/') c = '\\';
    std::string t = top;
    for (char& c : t)
        if (c == '/') c = '\\';
    if (!t.empty() && t.back() != '\\') t += '\\';
    if (p.size() > t.size() && platform::os_name_equal(p.substr(0, t.size()), t)) return p.substr(t.size());
    return name_of(p);
}

ErrCode check_copy(const StagedCopy& copy, const std::optional<ManifestEntry>& entry, std::string_view source) {
    // Without a manifest entry any copy passes; with one, both size and SHA-256 must match.
    if (entry && (copy.check.size != entry->size || copy.check.sha256 != entry->sha256))
        return dat_fail(err::kFileIo, source);
    return err::kOk;
}

// The mark of a pair being changed, made and synced.
ErrCode mark_set(const std::string& mark) {
    // The open's own code is passed on; any later failure becomes kFileIo, and the folder sync
    // puts the mark on disk before a file of the pair is replaced.
    const core::FileOpen o = core::file_open(sv(mark), core::open_flag::kUpdate | core::open_flag::kSilent);
    if (!o.ok()) return dat_fail(o.code, mark);
    ErrCode e = core::file_sync(o.handle);
    const ErrCode closed = core::file_close(o.handle);
    if (e == 0) e = closed;
    if (e == 0) e = core::file_sync_folder(sv(mark));
    return e == 0 ? e : dat_fail(err::kFileIo, mark);
}

// Puts the staged pair in place under the mark.
ErrCode replace_pair(int f, const RestorePlan& plan, StagedCopy& data, StagedCopy& index) {
    const std::string target = dat_file_name(f, FileKind::Data);
    const std::string old_index = dat_file_name(f, FileKind::Index);
    const std::string mark = dirty_mark_name(f);
    // A mark that was already there is never removed on failure; unmark only takes back a mark
    // this call made.
    const bool marked_before = core::file_exists(sv(mark));
    if (ErrCode e = mark_set(mark)) return e;
    const auto unmark = [&] {
        if (!marked_before) core::file_remove(sv(mark));
    };
    // The old data file stays under a second name until the new pair is in.
    const std::string kept = target + std::string(kKeptEnd);
    // A stale kept name would make the hard link fail; with no data file or a failed link, keeping
    // is false and nothing can be put back.
    core::file_remove(sv(kept));
    const bool keeping = core::file_exists(sv(target)) &&
                         platform::os_hard_link(platform::os_path_resolve(target), platform::os_path_resolve(kept)) == 0;
    if (ErrCode e = file_copy_commit(data)) {
        if (keeping) core::file_remove(sv(kept));
        unmark();
        return e;
    }
    ErrCode e = err::kOk;
    // Without an index in the set the old index is removed, a missing one counting as success.
    if (plan.has_index) {
        e = file_copy_commit(index);
    } else {
        const ErrCode removed = core::file_remove(sv(old_index));
        if (removed != 0 && removed != err::kFileNotFound) e = dat_fail(err::kFileIo, old_index);
    }
    if (e != 0) {
        // The old data file goes back over the new one, and only when that rename works is the
        // mark taken back.
        if (keeping && platform::os_rename(platform::os_path_resolve(kept), platform::os_path_resolve(target), false) == 0)
            unmark();
        return e;
    }
    // The renames reach the folder before the mark goes; the kept link is removed only after that,
    // with a second sync.
    if (ErrCode s = core::file_sync_folder(sv(target))) return s;
    FileRef ref;
    if (ErrCode d = dat_ref(f, ref)) return d;
    if (ErrCode d = dirty_mark_remove(ref)) return d;
    if (keeping) core::file_remove(sv(kept));
    return core::file_sync_folder(sv(target));
}

}  // namespace

// The plan is reset, then filled step by step, so after a failure it holds what was found so far.
ErrCode restore_plan(std::string_view chosen, RestorePlan& out) {
    out = RestorePlan{};
    if (chosen.empty() || !core::file_exists(sv(chosen))) return dat_fail(err::kFileNotFound, chosen);
    const std::string name = name_of(chosen);
    out.file = declared_by_name(name);
    // Whichever of the pair was chosen, both sources are taken beside it under the declared names.
    if (out.file == 0) return dat_fail(err::kNotHandled, name);
    const std::string folder = folder_of(chosen);
    const auto beside = [&folder](int f, FileKind k) {
        const std::string n = name_of(dat_file_name(f, k));
        return folder.empty() ? n : core::path_join(folder, n);
    };
    out.data_source = beside(out.file, FileKind::Data);
    out.index_source = beside(out.file, FileKind::Index);
    if (!core::file_exists(sv(out.data_source))) return dat_fail(err::kFileNotFound, out.data_source);
    out.has_index = core::file_exists(sv(out.index_source));

    const std::string top = manifest_folder(folder);
    // Without a manifest the plan has no entries, which check_copy accepts for any content.
    if (top.empty()) return err::kOk;
    out.manifest = core::path_join(top, kManifestName);
    Manifest m;
    if (ErrCode e = manifest_read(out.manifest, m)) return e;
    const ManifestEntry* d = manifest_find(m, relative_to(top, out.data_source));
    if (d == nullptr) return dat_fail(err::kFileIo, out.data_source);
    out.data_entry = *d;
    const ManifestEntry* i = manifest_find(m, relative_to(top, out.index_source));
    // An index the manifest lists must be there, and one that is there must be listed.
    if ((i != nullptr) != out.has_index) return dat_fail(err::kFileIo, out.index_source);
    if (i != nullptr) out.index_entry = *i;
    return err::kOk;
}

ErrCode restore_pair(const RestorePlan& plan, CopyProgress progress) {
    const int f = plan.file;
    FileRef ref;
    if (ErrCode e = dat_ref(f, ref)) return e;
    // Closed before the locks are taken; staging begins only once they are held.
    if (ErrCode e = dat_close(f)) return e;
    PairLocks locks;
    if (ErrCode e = locks.take(f)) return e;

    StagedCopy data, index;
    const auto discard = [&] {
        file_copy_discard(data);
        file_copy_discard(index);
    };
    ErrCode e = file_copy_stage(plan.data_source, dat_file_name(f, FileKind::Data), progress, data);
    // The length check below passes 2500 bytes for 100-byte records and rejects 2550; a record
    // length of 0 always fails.
    if (e == 0) e = check_copy(data, plan.data_entry, plan.data_source);
    // Whole records of this file's length, with a manifest too (a set of
    // another shop may list a file of the same name).
    if (e == 0 && (ref.length() == 0 || data.check.size % ref.length() != 0))
        e = dat_fail(err::kFileIo, plan.data_source);
    if (e == 0 && plan.has_index) {
        e = file_copy_stage(plan.index_source, dat_file_name(f, FileKind::Index), progress, index);
        if (e == 0) e = check_copy(index, plan.index_entry, plan.index_source);
    }
    if (e == 0) e = replace_pair(f, plan, data, index);
    // Both staged copies are discarded on every path, after a successful replace too.
    discard();
    return e;
}

}  // namespace vtl::data
