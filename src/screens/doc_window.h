// Document windows (LnManMain): one header record of the screen's main
// file shown as a form, its lines (records of a lines file whose key 1 is
// the header's key 1 followed by N_LINE) shown as a grid, a summary part
// after them, and a save that writes the whole document at once.
//
//   LnManMain SCREEN,x,col,row,file
//       the screen file SCREEN.PAN with SCREEN.PPN at col and row (-1 or
//       empty: centred); OPEN$'s files (and `file`) are open for the
//       window's time. The lines file is the FILEDEF$ entry after the main
//       file's name and must have the field N_LINE: else 163 naming what is
//       missing, and nothing is left open.
//
// The form is divided into zones by BEGINFLD% and BOUNDS$ (doc_zones.h);
// the window's mode follows the zone of the field being edited, with bit 8
// marking a new document. The fields of the BOUNDS$ range are the grid's
// columns: their input controls lie over the current line's row
// (doc_grid.h). The window opens in search mode: the person types the
// header's key, and a find shows the stored document or starts a new one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "core/hooks.h"
#include "screens/doc_io.h"
#include "screens/doc_lines.h"
#include "screens/doc_type_list.h"

namespace vtl::screens {

// The state a document window keeps beside its form.
struct DocWindow {
    bool used = false;
    int state = -1;
    DocSetup setup;
    LineList lines;
    std::vector<int> line_fields;  // the form's fields of a line, in order
    std::string header_key;        // the key the lines shown belong to; empty for a new document
    bool print = false;            // print mode: a saved document is printed
    DocTypeList type_list;         // the document-type drop-down over BEGINFLD%
    bool have_rules = false;       // the window loaded rules, dropped at its close
    int rules_from = 0;            // the rule table's size before
    bool line_hook = false;        // the window put its line functions in hook slot 2
    core::HookFn previous_line_hook = nullptr;
};

inline constexpr int kDocMenuOptions = 0x56;

core::ErrCode lnman_main(std::string_view args, int options);

// Builds and shows the window without serving it: its window state, or a
// failure (nothing left behind then).
core::ErrCode lnman_open(std::string_view args, int options, int* state);

// "_name(i)" in an expression while a document window is current: the
// text of column `name` of line i (empty outside the list or for a name
// that is no line field).
core::StrVal doc_line_function(core::StrVal name, std::int32_t index);

// The document state of a window state; nullptr when it shows no document.
DocWindow* doc_window_of(int state);

// Closes the window: PARM_FILE$ written (with PARM_FILE_WRITE$), the
// selections released, the grid gone, the header file's record and the
// open files put back, the rules dropped.
void doc_window_close(int state);

// A new, empty document: accumulators and selections cleared, no lines,
// the header cleared (the fields before BEGINFLD% come back from the
// saved copy), SET$'s second entry run, search mode.
core::ErrCode doc_new_document(int state);

// Shows the document whose header the header file holds: its fields,
// its lines (of IK$(1)'s value, else the header's key 1), LOAD, the totals.
core::ErrCode doc_show_document(int state);

// Whether the document on screen differs from what was read.
bool doc_changed(int state);

// The window runtime's handlers, and one action on a window state (the
// close result 0x18 when the window closed).
core::ErrCode doc_action_win(int runtime, int action);
core::ErrCode doc_action(int state, int action);

}  // namespace vtl::screens
