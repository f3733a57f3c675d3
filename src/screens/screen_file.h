// Screen files (.PAN): one line per label or field, read with the screen's
// parameter file (.PPN) of the same name. A line begins with a one-digit
// kind; kind 1 is a field (columns 1-2 row, 3-4 column, 5-6 record file,
// 7-8 field, 9-10 width, 11 the type letter), any other a label (1-2 row,
// 3-4 column, the text from column 5); a field of type V takes its type and
// width from a variable (below). A label at row 1, column 1 whose
// text begins with "<?>" sets the window caption instead, to the caption
// line made with the rest of the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"

namespace vtl::screens {

// A field as the screen file gives it; the widths follow the type letter:
// the buffer takes the width (a date at most 8), the input limit is the
// width, both widened by k + 1 for a digit type k when bit 64 of _COMPAT
// is set; the control is as wide as the input limit. A form built from it
// (screen_def.h) fills the rest: the edit position, the flags and the
// field's settings as slices of the definition's texts.
struct TextSlice {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
};

struct ScreenField {
    int row = 0;
    int col = 0;
    int file = 0;
    int field = 0;
    char type = 'A';
    int width = 0;
    int buf_width = 0;
    int input_limit = 0;
    int disp_width = 0;

    std::uint16_t status = 0;     // the item's parse result; non-zero fails the form
    int edit_pos = 0;             // 0 not editable, 81 hidden (no control)
    std::uint16_t flags = 0;      // field_flag in screen_def.h
    int buf_offset = 0;           // where its text starts in the screen buffer
    TextSlice fd_name;
    TextSlice assign_expr;
    TextSlice alarm_expr;
    TextSlice perform_stmt;
    TextSlice upd_fields;
    TextSlice window_stmt;
};

struct ScreenLabel {
    int row = 0;
    int col = 0;
    std::string text;
};

struct ScreenFile {
    std::string path;                 // where the .PAN was found
    std::vector<ScreenField> fields;  // in line order
    std::vector<ScreenLabel> labels;
    bool has_caption = false;
    std::string caption;              // the caption line of a "<?>" label
    std::string params;               // the .PPN's lines joined with ":"
};

// The three widths of a type letter and width (bit 64 of _COMPAT given).
void screen_field_widths(ScreenField& field, bool widen_digits);

// A variable type V takes its letter and width from the text variable _Vn$
// ("A30"), n the width written after the V, else `n` (the field's number);
// 181 when the variable does not exist. Bit 1024 of _COMPAT keeps a V as
// written. Other types stay.
core::ErrCode screen_field_variable_type(ScreenField& field, int n);

// Loads NAME.PAN (the extension added when the name has none) and
// NAME.PPN from the definitions folders. A missing .PAN is 164 with its
// path unless `optional` (then an empty screen); a missing .PPN is an empty
// list. Empty lines are skipped; a field line under 12 characters, or a
// line with other than digits and blanks in its number columns, is 177
// naming the file and the line.
core::ErrCode screen_load(std::string_view name, ScreenFile* out, bool optional = false);

// The same from the files' texts (code page 1252); `name` names the file
// in errors.
core::ErrCode screen_parse(std::string_view pan, std::string_view name, ScreenFile* out);

}  // namespace vtl::screens
