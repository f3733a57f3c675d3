/*
 * Holds the table of fonts for screen cells in the screens context and loads it from the font
 * definition file. Each line of that file gives height;width;style;face. fonts_load parses every
 * line into a local table and replaces the context's table only when at least one line is valid.
 * Font 0 sets the cell size and the platform font that font_apply installs, and indexes outside
 * the table give a default-constructed entry.
 */
#include "screens/fonts.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "screens/context.h"
#include "screens/definition_files.h"

namespace vtl::screens {

namespace {

// A default-constructed entry that font_at returns for any index outside the table, including any
// index when the table is empty.
const FontEntry kBuiltIn{};

constexpr int kMinHeight = 4;
constexpr int kMinWidth = 2;
constexpr int kMaxCell = 255;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number of digits, or -1.
int number(std::string_view s) {
    s = trim(s);
    // Six digits at most, so the largest number, 999999, cannot overflow an int.
    if (s.empty() || s.size() > 6) return -1;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Returns the n-th ";"-separated part of the line, trimmed and counted from 1. A missing part
// gives the empty text, which number turns into -1.
std::string field(std::string_view line, int n) {
    std::size_t at = 0;
    for (int k = 1; k < n; ++k) {
        at = line.find(';', at);
        if (at == std::string_view::npos) return {};
        ++at;
    }
    const std::size_t end = line.find(';', at);
    return std::string(trim(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
}

// Faces are cut to 31 characters.
void set_face(FontEntry& e, std::string_view face) {
    const std::size_t n = std::min<std::size_t>(face.size(), kFaceChars);
    face.copy(e.face, n);
    e.face[n] = '\0';
}

bool holds_bold(std::string_view style) {
    // BOLD may appear anywhere in the style part, in any case; for example "Semibold" matches.
    for (std::size_t i = 0; i + 4 <= style.size(); ++i) {
        std::string part(style.substr(i, 4));
        for (char& c : part) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (part == "BOLD") return true;
    }
    return false;
}

}  // namespace

bool font_register(int height, int width, int weight_flag, std::string_view face) {
    ScreensContext& s = screens_context();
    // A full table refuses the font and returns false without touching the table.
    if (s.font_count >= kMaxFonts) return false;
    FontEntry& e = s.fonts[static_cast<std::size_t>(s.font_count++)];
    e.height = height;
    e.width = width;
    e.weight = weight_flag == 1 ? 700 : 400;
    set_face(e, face);
    return true;
}

void fonts_clear() { screens_context().font_count = 0; }

int font_count() { return screens_context().font_count; }

const FontEntry& font_at(int index) {
    const ScreensContext& s = screens_context();
    if (index < 0 || index >= s.font_count) return kBuiltIn;
    return s.fonts[static_cast<std::size_t>(index)];
}

int font_cell_width() { return font_at(0).width; }
int font_cell_height() { return font_at(0).height; }

platform::FontDef font_platform(const FontEntry& entry) {
    // The platform font is the cell minus spacing: 3 off the height, and width/16 (at least 1) off
    // the width. For example, a 16 by 8 cell gives a 13 by 7 font.
    return {entry.height - 3, entry.width - std::max(entry.width / 16, 1), entry.weight, std::string(entry.face_name())};
}

void font_apply() {
    const platform::FontDef def = font_platform(font_at(0));
    // The font is set only when it differs from the current one.
    if (!(platform::window_layer().font() == def)) platform::window_layer().set_font(def);
}

std::string font_file_path() { return definition_find(kFontFile); }

core::ErrCode fonts_load(bool mandatory) {
    const std::string path = font_file_path();
    if (path.empty()) {
        // When the file is optional and cannot be found, the fonts stay as they are.
        if (!mandatory) return core::err::kOk;
        return core::env_set_error_text(core::err::kFileNotFound, core::strval_of(definition_expanded(kFontFile)),
                                        false);
    }
    const core::ScratchScope scope;
    const core::StrVal text = core::file_load_text(core::strval_of(path), "\n");
    if (core::ErrCode e = core::strval_error_of(text)) return mandatory ? e : core::err::kOk;
    std::array<FontEntry, kMaxFonts> read{};
    int count = 0;
    const std::string_view all = text.view();
    std::size_t at = 0;
    int line_no = 0;
    // The <= test lets a last line without a trailing newline be parsed; a blank final piece ends
    // the loop.
    while (at <= all.size()) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        ++line_no;
        if (trim(line).empty()) {
            if (end == all.size()) break;
            continue;
        }
        const int height = number(field(line, 1));
        const int width = number(field(line, 2));
        // Heights must be 4 to 255 and widths 2 to 255; lines outside these ranges are reported
        // with their line number and skipped.
        if (height < kMinHeight || height > kMaxCell || width < kMinWidth || width > kMaxCell) {
            platform::window_layer().notice(path + ":" + std::to_string(line_no) +
                                            ": tipo de letra no v\xE1lido, se ignora");
            continue;
        }
        if (count == kMaxFonts) continue;   // a seventh font is ignored
        FontEntry& e = read[static_cast<std::size_t>(count++)];
        e.height = height;
        e.width = width;
        e.weight = holds_bold(field(line, 3)) ? 700 : 400;
        set_face(e, field(line, 4));
    }
    // A file with no valid line keeps the fonts already in the table.
    if (count == 0) return core::err::kOk;
    ScreensContext& s = screens_context();
    // The whole table is replaced at once, so entries from an earlier load beyond the new count
    // are overwritten with the defaults from read.
    s.fonts = read;
    s.font_count = count;
    return core::err::kOk;
}

}  // namespace vtl::screens
