/*
 * Runs the Copy command. Mode "0" backs up the data to a folder the person chooses, mode "1"
 * restores from a chosen file, and any other mode raises the feature-removed error. Each operation
 * holds scoped guards: the current folder is put back after the chooser, a progress window is
 * shown, and the low-level hook slot holds a progress routine that moves the bar and answers
 * cancelled once the person cancels. Guards are destroyed in reverse order, so the old hook
 * routine returns before the progress window closes.
 */
#include "shell/copy_window.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_names.h"
#include "core/hooks.h"
#include "core/paths.h"
#include "data/backup_set.h"
#include "core/pending_error.h"
#include "data/context.h"
#include "data/declarations.h"
#include "data/file_copy.h"
#include "data/restore.h"
#include "screens/progress.h"
#include "screens/window_stack.h"
#include "shell/context.h"
#include "shell/file_chooser.h"
#include "shell/help.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"

namespace vtl::shell {

namespace {

using core::ErrCode;
namespace err = core::err;

// Raised for any Copy mode other than "0" or "1".
constexpr ErrCode kFeatureRemoved = 148;
// A restore moves the bar once every this many pieces.
constexpr std::uint32_t kRestoreStep = 32;
// The range given to an endless bar.
constexpr int kRestoreRange = 100;

std::string msg_text(std::string_view key) {
    const core::ScratchScope scope;
    // The text is copied out before the scratch scope releases the message's storage.
    return std::string(msg(key).view());
}

// The progress routines slot 23 holds meanwhile. A backup moves the bar
// once per file (a piece that is the whole copy so far starts a file).
ErrCode backup_progress(std::uint64_t total, std::uint32_t piece) {
    // A piece as large as the whole copy so far starts a file and moves the bar by one. Other
    // pieces update it without moving.
    if (total == piece) screens::progress_update(1);
    else screens::progress_update(0);
    return screens::progress_cancelled() ? err::kCancelled : err::kOk;
}

ErrCode restore_progress(std::uint64_t, std::uint32_t) {
    ShellContext& s = shell_context();
    // The counter is reset at each restore's start. Every 32nd piece moves the bar by one, so 100
    // pieces move it 3 times.
    screens::progress_update(++s.copy_pieces % kRestoreStep == 0 ? 1 : 0);
    return screens::progress_cancelled() ? err::kCancelled : err::kOk;
}

// Slot 23 holds a routine for as long as this lives, then its old one.
class LowLevelHook {
public:
    // The old routine is read before the new one replaces it, so the destructor can put it back.
    explicit LowLevelHook(data::CopyProgress routine) : old_(core::hook_get(core::hook::kLowLevel)) {
        core::hook_set_as(routine, core::hook::kLowLevel);
    }
    ~LowLevelHook() { core::hook_set(old_, core::hook::kLowLevel); }
    LowLevelHook(const LowLevelHook&) = delete;
    LowLevelHook& operator=(const LowLevelHook&) = delete;
    // The routine is read back from the slot, typed as a copy progress routine, for handing to the
    // copy.
    data::CopyProgress routine() const { return core::hook_get_as<std::remove_pointer_t<data::CopyProgress>>(core::hook::kLowLevel); }

private:
    core::HookFn old_;
};

// The progress window for as long as this lives.
class ProgressShown {
public:
    // Without a range the bar runs endless.
    explicit ProgressShown(int range) {
        screens::ProgressOpen open;
        open.range = range > 0 ? range : kRestoreRange;
        open.endless = range <= 0;
        // The window counts as open only when progress_open answers 0. The destructor closes only
        // a window this object opened.
        opened_ = screens::progress_open(open) == 0;
    }
    ~ProgressShown() {
        if (opened_) screens::progress_close();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    bool opened_ = false;
};

// The current folder, put back whatever a dialog did to it.
class FolderKept {
public:
    FolderKept() {
        const core::ScratchScope scope;
        const core::StrVal cwd = core::file_getcwd();
        // When the folder cannot be read, folder_ stays empty and the destructor changes nothing.
        if (core::strval_error_of(cwd) == 0) folder_ = cwd.view();
    }
    ~FolderKept() {
        if (!folder_.empty()) core::file_change_dir(core::strval_of(folder_));
    }
    FolderKept(const FolderKept&) = delete;
    FolderKept& operator=(const FolderKept&) = delete;

private:
    std::string folder_;
};

void show_done(std::string_view detail) {
    std::string text = msg_text("0005");
    if (!detail.empty()) text += "\r\n" + std::string(detail);
    message_box(text, {}, static_cast<int>(BoxKind::Info));
}

ErrCode backup(const std::string& start) {
    std::string folder;
    {
        // The inner scope puts the folder back right after the dialog, before the backup begins.
        const FolderKept kept;
        folder = folder_choose(start, msg_text("0049"));
    }
    if (folder.empty()) return err::kCancelled;
    // Two bar steps for each declared file, and at least 1. With 10 files the range is 20.
    const ProgressShown progress(std::max(1, data::decl_file_count() * 2));
    // Declared after the progress window, so the hook is restored before that window closes.
    const LowLevelHook hook(&backup_progress);
    data::BackupReport report;
    if (ErrCode e = data::backup_take(folder, hook.routine(), report)) return e;
    show_done(report.set);
    return err::kOk;
}

// True when a window of this process other than the main window is open
// while the file is: it may be using it.
bool window_uses(int file) {
    // Files are numbered from 1; ctrl is indexed from 0.
    if (!data::data_context().ctrl[file - 1].is_open()) return false;
    // An open main window accounts for one stack entry, so any greater depth means another window
    // is open.
    const int main = shell_context().main_window != 0 ? 1 : 0;
    return screens::win_depth() > main;
}

ErrCode restore(const std::string& start) {
    std::string chosen;
    {
        const FolderKept kept;
        chosen = file_chooser(ChooserMode::Open, chooser_kind::kKeepFolder, start, msg_text("0049"));
    }
    if (chosen.empty()) return err::kCancelled;
    data::RestorePlan plan;
    if (ErrCode e = data::restore_plan(chosen, plan)) return e;
    // A plan with no manifest asks for confirmation, and any answer other than 1 cancels.
    if (plan.manifest.empty() && confirm(msg_text("0018")) != 1) return err::kCancelled;
    // Refused while the file is open and another window is open. The error text names the file
    // before the error is raised.
    if (window_uses(plan.file)) {
        core::env_set_error_text(err::kPermissionDenied, data::decl_file_name(plan.file), false);
        return core::err_raise(core::kRaiseIfFirst, core::Origin::DataFile, err::kPermissionDenied);
    }
    shell_context().copy_pieces = 0;
    const ProgressShown progress(0);
    const LowLevelHook hook(&restore_progress);
    if (ErrCode e = data::restore_pair(plan, hook.routine())) return e;
    show_done(chosen);
    return err::kOk;
}

}  // namespace

ErrCode copy_window(std::string_view parameters) {
    std::string mode(parameters);
    while (!mode.empty() && mode.back() == ' ') mode.pop_back();
    while (!mode.empty() && mode.front() == ' ') mode.erase(0, 1);
    if (mode != "0" && mode != "1") {
        core::env_set_error_text(kFeatureRemoved, core::strval_of("Copy " + mode), false);
        return core::err_raise(core::kRaiseIfFirst, core::Origin::DataFile, kFeatureRemoved);
    }
    const std::string start = core::folder_path(static_cast<int>(core::FolderKind::BackRel));
    // The backup folder is created before either mode runs, and a failure returns its code.
    if (ErrCode e = core::folder_create(start)) return e;
    return mode == "0" ? backup(start) : restore(start);
}

}  // namespace vtl::shell
