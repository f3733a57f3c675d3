/*
 * Fills document lines from a scan of the data layer: LOAD_IMPORT$ names a window definition and
 * its number, whose optional ACBOUND$ form is asked first. The definition's SET$, RD_COND$,
 * WR_EXP$ and EOT_EXP$ then drive dat_scan_insert, which calls take_line for each insert.
 * take_line gets only an int, so ImportScope places the setup, the list and READLINS$ entry 1 in
 * the screens context for the scan. The lines file's state is saved before the scan and restored
 * after it.
 */
#include "screens/doc_import.h"

#include <cstdlib>
#include <string>

#include "core/env_table.h"
#include "data/record_buffer.h"
#include "data/transfers.h"
#include "expr/stores/sysvars.h"
#include "screens/accept.h"
#include "screens/context.h"
#include "screens/param_list.h"
#include "screens/window_definitions.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

using core::ErrCode;

constexpr std::string_view kImportTitle = "0058";

// One line taken: READLINS$ fills a new row from the lines file's working
// record, appended after the last line.
ErrCode take_line(int) {
    const DocImportScope& scope = screens_context().doc_import;
    LineList& list = *scope.list;
    // At capacity the scan gets lines_full's code and no row is added.
    if (list.count >= list.capacity) return lines_full(list);
    std::string row = lines_blank_row(list);
    // LNum holds the new line's number while READLINS$ runs: with 3 lines, 4.
    expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(list.count + 1));
    if (ErrCode e = doc_run_on_row(list, row, scope.readlins)) return e;
    // The row is appended only when READLINS$ succeeded on it.
    return lines_append(list, row);
}

// Installs the import for the time of its scan.
class ImportScope {
public:
    ImportScope(const DocSetup& setup, LineList& list, std::string_view readlins)
        : saved_(screens_context().doc_import) {
        DocImportScope& scope = screens_context().doc_import;
        scope.setup = &setup;
        scope.list = &list;
        scope.readlins = readlins;
    }
    ~ImportScope() { screens_context().doc_import = saved_; }
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    DocImportScope saved_;
};

// Asks the definition's ACBOUND$ form, when it has one.
ErrCode ask(const std::string& definition) {
    const std::string form = param_read(definition, "ACBOUND$");
    // A definition without ACBOUND$ is imported with nothing asked.
    if (form.empty()) return core::err::kOk;
    std::string title = param_read(definition, "WINNAME$");
    if (title.empty()) title = std::string(shell::msg(kImportTitle).view());
    const int depth = core::env_count(kParamStack);
    // The definition is pushed onto the parameter stack for the form and truncated back to the
    // earlier depth afterwards, whatever accept returns.
    if (ErrCode e = core::env_push(kParamStack, core::strval_of(definition))) return e;
    // The definition's own entries (ALARM$, ASSIGN$...) serve the form too.
    const bool has_params = form.find(" /") != std::string::npos;
    // A form of "F" becomes "F /def". A form that already has " /" gets the definition after ":",
    // as in "F /X:def".
    const AcceptResult r = accept(title, form + (has_params ? ":" : " /") + definition, true);
    core::env_truncate(kParamStack, depth);
    // A nonzero status ends doc_import before the scan starts.
    return r.status;
}

}  // namespace

ErrCode doc_import(const DocSetup& setup, LineList& list) {
    const std::string name = param_read(setup.params, "LOAD_IMPORT$", 1);
    // With no name the error text names LOAD_IMPORT$.
    if (name.empty()) return core::env_set_error_text(core::err::kNotHandled, core::strval_of("LOAD_IMPORT$"), false);
    const std::string number = param_read(setup.params, "LOAD_IMPORT$", 2);
    std::string definition;
    // The definition number defaults to 1; atoi turns a non-numeric text into 0.
    const int n = number.empty() ? 1 : std::atoi(number.c_str());
    if (ErrCode e = window_definition_load(name, n, &definition)) return e;
    if (ErrCode e = ask(definition)) return e;

    const std::string start = param_read(definition, "SET$");
    const std::string record = param_read(definition, "RD_COND$");
    const std::string write = param_read(definition, "WR_EXP$");
    const std::string end = param_read(definition, "EOT_EXP$");
    data::ScanInsert scan;
    scan.start_condition = core::strval_of(start);
    scan.record_condition = core::strval_of(record);
    scan.write_condition = core::strval_of(write);
    scan.end_condition = core::strval_of(end);
    scan.per_insert = &take_line;
    const std::string readlins(list_entry(param_read(setup.params, "READLINS$"), 1));
    // READLINS$ fills the lines file's working record for every line taken, so that file's state
    // is put back afterwards, whatever the scan returns.
    const data::DataFileState lines_state = data::dat_save_state(setup.lines);
    std::uint32_t taken = 0;
    ErrCode result;
    {
        // The context is restored at the end of this block, before the file state.
        const ImportScope scope(setup, list, readlins);
        result = data::dat_scan_insert(scan, taken);
    }
    data::dat_restore_state(lines_state);
    return result;
}

}  // namespace vtl::screens
