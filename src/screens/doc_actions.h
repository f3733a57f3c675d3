// The line actions of a document window that need no window: inserting and
// deleting a line through LNINS$ and LNDEL$, writing a line at once in
// navigation mode, and which toolbar buttons each mode enables.
//
// LNINS$ and LNDEL$ hold a condition and a statement as two comma entries.
// Unless the condition (empty counts as true) gives 1 nothing happens and
// its value is the answer; then the line is inserted (163 naming MAXLIN% at
// full capacity, the list unchanged) or deleted, and the statement runs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "screens/doc_io.h"
#include "screens/doc_lines.h"

namespace vtl::screens {

core::ErrCode doc_line_insert(std::string_view params, LineList& list);
core::ErrCode doc_line_delete(std::string_view params, LineList& list);

// Navigation mode: line `line` of the list goes to the lines file at once.
// WRITELINS$ entry 1 fills the lines file's working record from the line
// (as record `line` of the document), entry 2 is the condition: false
// blanks the row and answers 126. True: when the working record differs
// from the record as last read it is rewritten (the buffer holds that
// record) or inserted (any other), with the rules, in a transaction of its
// own; _IER gets the result; with _TRACE bit 64 a line goes to the error
// log: "User:%s Cmd:%s IER:%s IER():%s Key:<%s> Keyr:<%s> Data:<%s>".
core::ErrCode doc_nav_write_line(const DocSetup& setup, LineList& list, int line, std::string_view header_key);

// Navigation mode, moving on to the next row. The current line is written
// first (doc_nav_write_line: a refusal keeps it current). Before the last
// row the next one becomes current. From the last row, the lines file's
// record of the next line of the document is read into a new last row
// through READLINS$ entry 1; when the file has none (status 2) a new empty
// line is started: _IER is 2 and the lines file's buffer is blanks with
// ESC first. Either way the new row is current and the list unchanged
// otherwise; at full capacity 163 naming MAXLIN% and nothing is added. A
// blank last line stays current: no second empty line is started after it.
// Row k of the list is record k of the document, so what a later write of
// the new row does is an insert unless the file holds that line.
core::ErrCode doc_nav_next_row(const DocSetup& setup, LineList& list, std::string_view header_key);

// The trace line of a line written in navigation mode.
std::string doc_trace_line(std::string_view user, std::string_view command, int ier, int status, std::string_view key,
                           std::string_view key_read, std::string_view data);
inline constexpr std::int16_t kTraceLines = 64;

// Toolbar sets of documents: set 2 "NEW,FND,SVE,INS,DEL,IMP,DDE,PRN" and
// set 3 "NEW,NLS,BLS,SVE,INS,DEL,IMP,MDE". Bit m of a button's mask set
// disables it in mode m (the zone: the mode without its new-document bit
// 8); 255 disables it always.
inline constexpr std::string_view kDocToolbar2 = "NEW,FND,SVE,INS,DEL,IMP,DDE,PRN";
inline constexpr std::string_view kDocToolbar3 = "NEW,NLS,BLS,SVE,INS,DEL,IMP,MDE";
inline constexpr int kDocButtons = 8;
inline constexpr std::uint8_t kAlwaysOff = 0xFF;
inline constexpr int kNewDocumentBit = 8;

// What forces a button of set 2 off.
struct DocToolbarState {
    bool fast_find = false;     // FASTFIND$ given
    bool header_found = false;  // the header file's status is not 2
    bool import = false;        // LOAD_IMPORT$ given
    bool print = false;         // DOC$ given
};

std::array<std::uint8_t, kDocButtons> doc_toolbar_masks(int set, const DocToolbarState& state);
bool doc_button_enabled(std::uint8_t mask, int mode);

}  // namespace vtl::screens
