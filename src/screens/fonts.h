// The font table: up to six fonts (a seventh registration is ignored),
// each a cell height and width, a weight and a face; the first entry is the
// font in use and its cell sets every layout. The program registers the
// built-in font (cell 24 by 12, weight 400, "Lucida Console"); the font
// file QVFONT.PPN, found like every definition file, replaces the table
// with its lines "height;width;style;face" (a style holding "BOLD" is
// weight 700).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::screens {

inline constexpr int kFaceChars = 31;

struct FontEntry {
    int height = 24;   // cell height in pixels
    int width = 12;    // cell width
    int weight = 400;
    char face[kFaceChars + 1] = "Lucida Console";   // NUL ended
    std::string_view face_name() const { return face; }
};

inline constexpr std::string_view kFontFile = "QVFONT.PPN";

// Registers a font; weight_flag 1 means 700, 0 means 400. The face is cut
// to 31 characters. False when the table is full.
bool font_register(int height, int width, int weight_flag, std::string_view face);
void fonts_clear();
int font_count();
const FontEntry& font_at(int index);
// The cell of the font in use.
int font_cell_width();
int font_cell_height();
// The platform font of a cell: height - 3, width - max(width / 16, 1).
platform::FontDef font_platform(const FontEntry& entry);
// Hands the font in use to the window layer.
void font_apply();

// Reads QVFONT.PPN from the definitions folders. A line whose height is not
// 4 to 255 or width not 2 to 255 is skipped with a notice naming file and
// line; with no usable line the table stays as it was. A missing file
// changes nothing. Answers 0, or 164 when `mandatory` and there is no file.
core::ErrCode fonts_load(bool mandatory = false);

// The font file's runtime path where it is found, empty when it is not.
std::string font_file_path();

}  // namespace vtl::screens
