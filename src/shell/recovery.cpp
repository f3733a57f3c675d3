/*
 * Runs the recovery of record files after an interrupted session and logs what it did. When nobody
 * can answer, the question 0115 is replaced by a notice and a log line. Otherwise, any answer but
 * 1 returns kCancelled before a file is touched. The report is logged with one title on success
 * and another on failure; only success also shows the done box.
 */
#include "shell/recovery.h"

#include <string>

#include "core/arena.h"
#include "platform/ui_session.h"
#include "platform/window_layer.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_log.h"
#include "shell/messages/error_report.h"
#include "shell/reorg_window.h"

namespace vtl::shell {

namespace {

constexpr std::string_view kUnattended =
    "La \xFAltima sesi\xF3n se interrumpi\xF3 y nadie puede contestar: se recuperan los datos";
constexpr std::string_view kReportTitle = "Recuperaci\xF3n de datos tras una sesi\xF3n interrumpida:";
constexpr std::string_view kFailedTitle = "Recuperaci\xF3n de datos detenida; hecho hasta el fallo:";

// Nobody can answer the question: no display and no script line for it,
// or a script whose next line answers something else.
bool nobody_to_ask() {
    const platform::ActionScript& script = platform::action_script();
    // A display with no script means a person can answer.
    if (!platform::window_layer().headless() && !script.given()) return false;
    // Headless with no script gives null, so recovery is unattended. With a script, recovery is
    // unattended unless the next line is an Answer.
    const platform::ScriptLine* next = script.given() ? script.peek() : nullptr;
    return next == nullptr || next->verb != platform::ScriptVerb::Answer;
}

}  // namespace

core::ErrCode recovery_run() {
    if (nobody_to_ask()) {
        platform::window_layer().notice("ventalio: " + std::string(kUnattended));
        log_write(kUnattended, {});
    } else {
        const core::ScratchScope scope;
        if (confirm(msg("0115").view()) != 1) return core::err::kCancelled;
    }
    std::string report;
    const core::ErrCode result = reorg_files(report);
    if (result != core::err::kOk) {
        // The partial report is logged only when some file had already produced a line.
        if (!report.empty()) log_write(std::string(kFailedTitle) + "\r\n" + report, {});
        return result;
    }
    log_write(std::string(kReportTitle) + "\r\n" + report, {});
    reorg_show_done(report);
    return core::err::kOk;
}

}  // namespace vtl::shell
