/*
 * Drives data::dat_reorganise over one chosen declared file or all of them, under a progress
 * window, and turns each file's ReorganiseReport into one report line. ProgressScope opens the
 * window and holds reorg_progress in the low-level hook while it lives. reorg_one resets the
 * shared counter reorg_done and the bar before each file. reorg_files stops at the first failure.
 * reorg_all and reorg_window add the done box. Failures other than a cancel get the file's name
 * added to the error text.
 */
#include "shell/reorg_window.h"

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "core/hooks.h"
#include "data/declarations.h"
#include "data/file_names.h"
#include "screens/progress.h"
#include "screens/selection.h"
#include "shell/context.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"

namespace vtl::shell {

namespace {

namespace err = core::err;

// The progress window moves in hundredths of each file; it is also pumped
// every so many records, so that a click on Cancel is seen.
constexpr int kProgressRange = 100;
constexpr std::uint32_t kPumpEvery = 256;

// The progress routine: the reorganisation calls it before each record of
// the file, and hook slot 23 holds it while the work runs.
ErrCode reorg_progress(std::uint32_t total, core::StrVal) {
    ShellContext& s = shell_context();
    ++s.reorg_done;
    // With total 1000 and 250 records done, the bar wants 25. A total of 0 jumps straight to 100.
    // The product is taken in 64 bits so that done times 100 cannot overflow.
    const int wanted =
        total == 0 ? kProgressRange : static_cast<int>(std::uint64_t{s.reorg_done} * kProgressRange / total);
    const int step = wanted - screens::progress_position();
    // The bar only moves forward. On every 256th record it is still updated by 0, so the window
    // can notice Cancel. A false answer becomes kCancelled for the reorganisation.
    if (step > 0 || s.reorg_done % kPumpEvery == 0)
        if (!screens::progress_update(step > 0 ? step : 0)) return err::kCancelled;
    return err::kOk;
}

// The progress window and the hook for as long as it lives.
class ProgressScope {
public:
    // The hook is installed before the window opens. The destructor body closes the window before
    // the hook member is destroyed.
    ProgressScope() : hook_(&reorg_progress, core::hook::kLowLevel) {
        screens::ProgressOpen open;
        open.range = kProgressRange;
        opened_ = screens::progress_open(open);
    }
    ~ProgressScope() {
        // Only a window that opened is closed.
        if (opened_ == err::kOk) screens::progress_close();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    ErrCode opened() const { return opened_; }

private:
    core::HookInstalled hook_;
    ErrCode opened_ = err::kOk;
};

std::string declared_name(int file) {
    const core::ScratchScope scope;
    // The name is copied into a std::string while the scratch scope is still open.
    return std::string(data::decl_file_name(file).view());
}

bool on_disk(int file, data::FileKind kind) {
    const core::ScratchScope scope;
    return core::file_exists(core::strval_of(data::dat_file_name(file, kind)));
}

}  // namespace

void reorg_show_done(const std::string& report) {
    const core::ScratchScope scope;
    std::string text(msg("0005").view());
    if (!report.empty()) text += "\r\n\r\n" + report;
    message_box(text, "", static_cast<int>(BoxKind::Info));
}

std::string reorg_report_line(std::string_view name, const data::ReorganiseReport& done) {
    std::string line(name);
    // A count of 1 takes the singular word, and any other count the plural.
    line += ": " + std::to_string(done.kept) + (done.kept == 1 ? " registro" : " registros");
    if (done.dropped > 0)
        line += "; " + std::to_string(done.dropped) + (done.dropped == 1 ? " borrado eliminado" : " borrados eliminados");
    if (done.torn_bytes > 0)
        line += "; registro incompleto apartado (" + std::to_string(done.torn_bytes) + " bytes)";
    if (done.resumed) line += "; reorganizaci\xF3n interrumpida terminada";
    return line;
}

ErrCode reorg_one(int file, std::string& report) {
    const std::string name = declared_name(file);
    // The bar starts again for each file.
    screens::progress_update(-screens::progress_position());
    shell_context().reorg_done = 0;
    data::ReorganiseReport done;
    const ErrCode result = data::dat_reorganise(file, &reorg_progress, &done);
    if (result != err::kOk) {
        // A cancel gets no file name in the error text.
        if (result != err::kCancelled)
            core::env_set_error_text(result, core::strval_of("Fichero " + name), true);
        return result;
    }
    // Lines are joined with CR LF and have no leading separator.
    if (!report.empty()) report += "\r\n";
    report += reorg_report_line(name, done);
    return err::kOk;
}

ErrCode reorg_files(std::string& report) {
    ProgressScope progress;
    if (progress.opened() != err::kOk) return progress.opened();
    for (int file = 1; file <= data::decl_file_count(); ++file) {
        // A file with only the copy of an interrupted reorganisation is still processed, so that
        // the interrupted work can be finished.
        if (!on_disk(file, data::FileKind::Data) && !on_disk(file, data::FileKind::Reorganise)) {
            if (!report.empty()) report += "\r\n";
            report += declared_name(file) + ": sin fichero de datos, no se crea";
            continue;
        }
        // Any nonzero code is taken as a failure and stops the loop; files after it are left
        // untouched.
        if (const ErrCode e = reorg_one(file, report)) return e;
    }
    return err::kOk;
}

ErrCode reorg_all() {
    std::string report;
    if (const ErrCode e = reorg_files(report)) return e;
    reorg_show_done(report);
    return err::kOk;
}

ErrCode reorg_window() {
    std::vector<std::string> names;
    // List positions match file numbers starting at 1, so a chosen value of 0 or less means no
    // file was chosen.
    for (int file = 1; file <= data::decl_file_count(); ++file) names.push_back(declared_name(file));
    std::string title;
    {
        const core::ScratchScope scope;
        title = std::string(msg("0085").view());
    }
    const int chosen = screens::select_list(title, names);
    if (chosen <= 0) return err::kCancelled;
    std::string report;
    {
        // The block closes the progress window before the done box is shown.
        ProgressScope progress;
        if (progress.opened() != err::kOk) return progress.opened();
        if (const ErrCode e = reorg_one(chosen, report)) return e;
    }
    reorg_show_done(report);
    return err::kOk;
}

}  // namespace vtl::shell
