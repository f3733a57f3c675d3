/*
 * Holds a document's lines as one string of fixed-width rows, row_size bytes each, and edits it in
 * place while keeping count, current and changed consistent. Cells are located by summing the
 * widths of the columns before them; texts are cut or blank-padded on the way in and lose trailing
 * blanks on the way out. Insert, append, delete, and a blank-dropping that removes lines,
 * republish _LNUM, _LLST and _LMAX; store and clear do not. Refusals raise kNotHandled with a text
 * and leave the list untouched.
 */
#include "screens/doc_lines.h"

#include <algorithm>

#include "core/env_table.h"
#include "core/pending_error.h"
#include "expr/stores/sysvars.h"
#include "screens/param_list.h"

namespace vtl::screens {

namespace {

// Raises kNotHandled with the kRaiseIfFirst flag, and answers with the code that setting `text` as
// its error text gives.
core::ErrCode refuse(std::string_view text) {
    core::err_raise(core::kRaiseIfFirst, core::Origin::LocalLists, core::err::kNotHandled);
    return core::env_set_error_text(core::err::kNotHandled, core::strval_of(text), false);
}

std::size_t at_line(const LineList& list, int line) { return static_cast<std::size_t>(line - 1) * list.row_size; }

std::string fitted(const LineList& list, std::string_view row) {
    // Every stored row is cut or blank-padded to exactly row_size bytes.
    std::string out(row.substr(0, static_cast<std::size_t>(list.row_size)));
    out.resize(static_cast<std::size_t>(list.row_size), ' ');
    return out;
}

// Columns are 1-based: column 3 after widths 5 and 8 starts at 13.
int column_start(const LineList& list, int column) {
    int at = 0;
    for (int c = 1; c < column; ++c) at += list.columns[static_cast<std::size_t>(c - 1)].width;
    return at;
}

}  // namespace

DocMode doc_mode_of(std::string_view word) {
    const std::string upper = [&] {
        std::string w(word);
        // Only ASCII letters are upper-cased; "navigation" then matches the third word and gives
        // Navigation.
        for (char& ch : w) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
        return w;
    }();
    if (upper.empty()) return DocMode::Document;
    constexpr DocMode kModes[] = {DocMode::Alone, DocMode::Document, DocMode::Navigation};
    for (int i = 1; i <= 3; ++i)
        if (list_entry(kDocModeWords, i) == upper) return kModes[i - 1];
    return DocMode::Document;
}

LineList lines_make(std::vector<LineColumn> columns, int capacity, DocMode kind) {
    LineList list;
    list.columns = std::move(columns);
    for (const LineColumn& c : list.columns) list.row_size += c.width;
    // A capacity of 0 or less becomes kDefaultLineCapacity.
    list.capacity = capacity > 0 ? capacity : kDefaultLineCapacity;
    list.kind = kind;
    return list;
}

void lines_clear(LineList& list) {
    list.rows.clear();
    list.count = 0;
    list.current = 0;
    list.changed = false;
    list.over_capacity = false;
}

std::string lines_blank_row(const LineList& list) { return std::string(static_cast<std::size_t>(list.row_size), ' '); }

bool lines_row_blank(std::string_view row) {
    // NUL bytes count as blanks, so a zero-filled row is blank.
    return std::all_of(row.begin(), row.end(), [](char c) { return c == ' ' || c == '\0'; });
}

int lines_column(const LineList& list, std::string_view name) {
    for (std::size_t i = 0; i < list.columns.size(); ++i)
        if (list.columns[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

std::string lines_cell(const LineList& list, std::string_view row, int column) {
    // A column outside 1..size gives the empty text.
    if (column < 1 || column > static_cast<int>(list.columns.size())) return {};
    const int start = column_start(list, column);
    std::string text(row.substr(static_cast<std::size_t>(start),
                                static_cast<std::size_t>(list.columns[static_cast<std::size_t>(column - 1)].width)));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void lines_set_cell(const LineList& list, std::string& row, int column, std::string_view text) {
    if (column < 1 || column > static_cast<int>(list.columns.size())) return;
    // The row is fitted first, so even a short row has room for the cell.
    row = fitted(list, row);
    const int width = list.columns[static_cast<std::size_t>(column - 1)].width;
    std::string cell(text.substr(0, static_cast<std::size_t>(width)));
    cell.resize(static_cast<std::size_t>(width), ' ');
    row.replace(static_cast<std::size_t>(column_start(list, column)), cell.size(), cell);
}

core::ErrCode lines_full(const LineList& list) {
    return refuse(std::string(kCapacityName) + "=" + std::to_string(list.capacity));
}

core::ErrCode lines_insert(LineList& list) {
    if (list.count >= list.capacity) return lines_full(list);
    // A current of 0 clamps to 1, and one past the end clamps to count+1, so the insertion point
    // is always within 1..count+1.
    const int at = std::clamp(list.current, 1, list.count + 1);
    list.rows.insert(at_line(list, at), lines_blank_row(list));
    ++list.count;
    list.current = at;
    list.changed = true;
    lines_publish(list);
    return core::err::kOk;
}

core::ErrCode lines_append(LineList& list, std::string_view row) {
    if (list.count >= list.capacity) return lines_full(list);
    list.rows += fitted(list, row);
    ++list.count;
    if (list.current == 0) list.current = 1;
    list.changed = true;
    lines_publish(list);
    return core::err::kOk;
}

core::ErrCode lines_delete(LineList& list) {
    // Refused with the text LNDEL$ when current is outside 1..count.
    if (list.count == 0 || list.current < 1 || list.current > list.count) return refuse("LNDEL$");
    list.rows.erase(at_line(list, list.current), static_cast<std::size_t>(list.row_size));
    --list.count;
    // Deleting the last line makes the new last one current; emptying the list leaves current at 1
    // with count 0.
    if (list.current > list.count) list.current = std::max(list.count, 1);
    list.changed = true;
    lines_publish(list);
    return core::err::kOk;
}

core::ErrCode lines_store(LineList& list, int line, std::string_view row) {
    if (line < 1 || line > list.count) return refuse("_LNUM=" + std::to_string(line));
    const std::string text = fitted(list, row);
    // An identical row is not stored, so the changed flag stays as it was.
    if (list.row(line) == text) return core::err::kOk;
    list.rows.replace(at_line(list, line), text.size(), text);
    list.changed = true;
    return core::err::kOk;
}

void lines_drop_blank(LineList& list) {
    std::string kept;
    int count = 0;
    int current = 0;
    for (int line = 1; line <= list.count; ++line) {
        const std::string_view row = list.row(line);
        if (lines_row_blank(row)) continue;
        kept += row;
        ++count;
        if (line <= list.current) current = count;
    }
    // When nothing was dropped, the list, current and changed are left as they were and nothing is
    // published.
    if (count == list.count) return;
    list.rows = std::move(kept);
    list.count = count;
    list.current = count == 0 ? 0 : std::max(current, 1);
    list.changed = true;
    lines_publish(list);
}

void lines_publish(const LineList& list) {
    // Each value is published as a 16-bit integer.
    expr::sysvar_set(expr::SysVar::LNum, static_cast<std::int16_t>(list.current));
    expr::sysvar_set(expr::SysVar::LLst, static_cast<std::int16_t>(list.count));
    expr::sysvar_set(expr::SysVar::LMax, static_cast<std::int16_t>(list.capacity));
}

}  // namespace vtl::screens
