// The lines of a document window: a list of fixed-width rows, one per
// line of the document, each the texts of the line fields one after the
// other at their widths. It keeps the current line (1-based, 0 before the
// first), the count, the capacity (MAXLIN%, 100 when not given) and
// whether it changed since it was read or saved; _LNUM, _LLST and _LMAX
// publish the current line, the count and the capacity.
//
// The list never loses a line: inserting at full capacity is refused with
// 163 whose text names the limit ("MAXLIN%=3"), and the list stays as it
// was; deleting from an empty list is 163 too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "core/hooks.h"

namespace vtl::screens {

inline constexpr int kDefaultLineCapacity = 100;
inline constexpr std::string_view kCapacityName = "MAXLIN%";

// Window modes of MODE$: the word's 1-based place in kDocModeWords picks
// the mode; empty or any other word is Document.
enum class DocMode : int { Alone = 1, Document = 2, Navigation = 4 };
inline constexpr std::string_view kDocModeWords = "ALONE,DOCUMENT,NAVIGATION";
DocMode doc_mode_of(std::string_view word);

// One line field: the width of its text in a row.
struct LineColumn {
    std::string name;  // as the form's FD$ names it (_ART$)
    int width = 0;
};

struct LineList {
    std::vector<LineColumn> columns;
    int row_size = 0;
    int capacity = kDefaultLineCapacity;
    int current = 0;
    int count = 0;
    bool changed = false;
    // Read from a document with more lines than the capacity: a save
    // would lose the rest, so it is refused.
    bool over_capacity = false;
    DocMode kind = DocMode::Document;
    std::string rows;  // count rows of row_size bytes

    std::string_view row(int line) const {
        return std::string_view(rows).substr(static_cast<std::size_t>(line - 1) * row_size, row_size);
    }
};

// While a statement runs over one row of a list, the names of the list's
// columns read and assign that row (hook slot 0); `previous` is the hook
// that answers every other name.
struct DocRowScope {
    const LineList* list = nullptr;
    std::string* row = nullptr;
    core::HookFn previous = nullptr;
};

// A list with these columns, empty; capacity 0 or less means 100.
LineList lines_make(std::vector<LineColumn> columns, int capacity, DocMode kind);

// Empties the list (current 0, unchanged).
void lines_clear(LineList& list);

// A blank row, and whether a row holds only blanks.
std::string lines_blank_row(const LineList& list);
bool lines_row_blank(std::string_view row);

// A column's text in a row, trailing blanks cut; 0 when no column is named so.
int lines_column(const LineList& list, std::string_view name);
std::string lines_cell(const LineList& list, std::string_view row, int column);
// Puts a text into a column of a row, cut or padded to its width.
void lines_set_cell(const LineList& list, std::string& row, int column, std::string_view text);

// Inserts a blank line at the current line (at 1 when before the first),
// which it becomes; the lines from there move down. 163 naming MAXLIN% at
// full capacity.
core::ErrCode lines_insert(LineList& list);

// Appends a row after the last line (current unchanged, 1 when it was 0).
// 163 naming MAXLIN% at full capacity.
core::ErrCode lines_append(LineList& list, std::string_view row);

// Deletes the current line; the lines after it move up. A current line
// left past the end becomes the last (at least 1). 163 on an empty list or
// before the first line.
core::ErrCode lines_delete(LineList& list);

// Replaces line `line` (1 to count), cut or padded to the row size; the
// list is marked changed when the text differs. 163 outside the list.
core::ErrCode lines_store(LineList& list, int line, std::string_view row);

// Drops every line that holds only blanks, keeping the current line on the
// same text where it survives (else the nearest before it).
void lines_drop_blank(LineList& list);

// Publishes the current line, the count and the capacity as _LNUM, _LLST
// and _LMAX.
void lines_publish(const LineList& list);

// The 163 of a full list: its text names the limit.
core::ErrCode lines_full(const LineList& list);

}  // namespace vtl::screens
