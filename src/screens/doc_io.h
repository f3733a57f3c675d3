// Reading and writing a document: its header record in the header file and
// its lines as records of the lines file, whose key 1 is the header's key 1
// followed by the line number (N_LINE) at the width of that field.
//
// The texts that move values between the records and the window:
//   WRITECABS$, WRITECAB0$, WRITELINS$  four comma entries each: a statement
//       that fills the target's working record (";" between assignments),
//       the write condition (empty is true), the rule numbers as written
//       in the rules file for that file (the file's base is added; NONE or
//       empty: none) and the key expression. In WRITECAB0$ "%s" becomes
//       the value of NUMCAB$; WRITECABS$ is used when WRITECAB0$ is empty.
//   READLINS$  entry 1 runs on each line record read and fills the line's
//       fields by name; nothing else runs, so a stored price stays.
// While a line is read, written or totalled, the names of the line fields
// ("_ART$") read and assign that line's texts (hook slot 0); other names go
// to the hook that was there.
//
// Writing follows the maintenance rule: a record the buffer holds is
// rewritten when it changed, any other is inserted (the header with the
// key check; status 5 stops the save). A save writes the lines in list
// order as records 1 to count (a false write condition means no record for
// that line) and then deletes every other line record of the document,
// with the old-record rules. Save and delete are each one transaction:
// whatever fails, the files are left as they were.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "screens/doc_lines.h"

namespace vtl::screens {

struct DocSetup {
    int header = 0;           // the screen's main file
    int lines = 0;            // the lines file
    int header_rule_base = 0;  // where each file's rules begin in the rule table
    int lines_rule_base = 0;
    std::string params;       // the window's parameter list (texts and events)
};

// One write description, its four entries.
struct DocWrite {
    std::string statement;
    std::string condition;
    std::string rules;
    std::string key;
};
DocWrite doc_write_of(std::string_view text);

// The rule numbers of a write as absolute slots: each number plus the
// base; NONE or empty gives the empty list.
std::string doc_rule_list(std::string_view numbers, int base);

// The lines file's field N_LINE: its number (0 when the file has none).
int doc_line_field(int lines_file);

// The key 1 value of line `line` of the document whose header key is
// `header_key`.
std::string doc_line_key(const DocSetup& setup, std::string_view header_key, int line);

// The header's key 1 value in its working record.
std::string doc_header_key(const DocSetup& setup);

// Reads the lines of the header key into the list, from line 1, through
// READLINS$: up to the capacity. More lines than that leave
// list.over_capacity set and answer 168 with the key as error text; the
// list then holds the first `capacity` lines and a save is refused.
core::ErrCode doc_read_lines(const DocSetup& setup, std::string_view header_key, LineList& list);

// Clears the accumulators and runs FTCLC$ once for each line.
core::ErrCode doc_totals(const DocSetup& setup, LineList& list);

// Runs a statement with the names of the line fields reading and writing
// `row` (a row of the list's layout).
core::ErrCode doc_run_on_row(const LineList& list, std::string& row, std::string_view statement);
// As doc_run_on_row for a condition: 1 true (also for an empty one), 0
// false, or a failure.
core::ErrCode doc_condition_on_row(const LineList& list, std::string& row, std::string_view condition);

// Checks every line against ALARMLINS$, read as a field's ALARM$ (a
// condition, optionally after a quoted error text) with the line's fields
// named: the first line that fails becomes the current line and its
// failure (126 with the text, or the code it gives) is the answer.
core::ErrCode doc_check_lines(const DocSetup& setup, LineList& list);

// Saves the document: blank lines dropped, then 127 with no lines, 168
// when it was read with more lines than the list holds, nothing when
// neither the lines nor the header changed (`header_changed`); otherwise
// the totals, the lines' check (doc_check_lines), CHECK, one transaction writing the header and the lines,
// then SAVE. `header_key` is the key the lines belong to (empty: the
// header's key 1 once written). The first failure or status is the answer;
// a failure leaves the files as they were and the list as it is.
core::ErrCode doc_save(const DocSetup& setup, LineList& list, bool header_changed, std::string_view header_key = {});

// Navigation mode's save, whose lines were written one by one: CHECK, the
// header alone in a transaction, SAVE. Nothing is written when the header
// record is stored and unchanged.
core::ErrCode doc_save_header(const DocSetup& setup);

// Deletes the document of the header record the header file holds: the
// DELETE event, then every line record and the header, with their rules,
// in one transaction.
core::ErrCode doc_delete(const DocSetup& setup, std::string_view header_key = {});

}  // namespace vtl::screens
