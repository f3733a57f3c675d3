/*
 * Reads a screen file (.PAN) into fields, labels and an optional caption, and reads the parameter
 * file (.PPN) of the same name. screen_load finds the file through the definitions folders, loads
 * its text inside a scratch scope and hands it to screen_parse, then joins the .PPN's lines with
 * load_params. screen_parse takes one line at a time. A kind-1 line becomes a ScreenField:
 * columns() reads its number pairs, screen_field_variable_type settles a V type, and
 * screen_field_widths derives its three widths. Any other line is a label or the caption, and
 * every error names the file and the line.
 */
#include "screens/screen_file.h"

#include <algorithm>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "screens/caption.h"
#include "screens/definition_files.h"
#include "screens/limits.h"

namespace vtl::screens {

namespace {

constexpr char kFieldKind = '1';
constexpr std::size_t kFieldLineLength = 12;
constexpr std::size_t kLabelText = 5;
constexpr std::string_view kCaptionMark = "<?>";
constexpr std::int16_t kCompatWideDigits = 64;
constexpr std::int16_t kCompatPlainV = 1024;   // a V type stays as written

// The number in columns [from, from + 2): digits and blanks only.
bool columns(std::string_view line, std::size_t from, int* value) {
    // Blanks are skipped rather than read as zero, so " 5", "5 " and "05" all give 5 and "  "
    // gives 0; a position past the line's end reads as a blank.
    int n = 0;
    for (std::size_t i = from; i < from + 2; ++i) {
        const char c = i < line.size() ? line[i] : ' ';
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    *value = n;
    return true;
}

// Sets the error's text to "name:line" so the message points at the offending line.
core::ErrCode bad_line(std::string_view name, int line_no) {
    return core::env_set_error_text(err::kScreenLine,
                                    core::strval_of(std::string(name) + ":" + std::to_string(line_no)), false);
}

bool has_extension(std::string_view name) {
    // A dot counts only after the last slash or backslash, so "dir.x/FORM" has no extension.
    const std::size_t slash = name.find_last_of("\\/");
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string with_extension(std::string_view name, std::string_view ext) {
    std::string base(name);
    // Replaces only the last extension: "FORM.PAN" with "PPN" gives "FORM.PPN", and "FORM" gives
    // "FORM.PPN".
    if (has_extension(base)) base.erase(base.rfind('.'));
    return base + "." + std::string(ext);
}

// The .PPN's lines joined with ":"; empty when there is no file.
std::string load_params(std::string_view pan_name) {
    const std::string path = definition_find(with_extension(pan_name, "PPN"));
    if (path.empty()) return {};
    const core::ScratchScope scope;
    const core::StrVal text = core::file_load_text(core::strval_of(path), "\n");
    // An unreadable .PPN is treated like a missing one: the screen gets no parameters.
    if (core::strval_error_of(text) != 0) return {};
    std::string out;
    std::string_view all = text.view();
    while (!all.empty()) {
        const std::size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (!out.empty()) out += ':';
        out += line;
    }
    return out;
}

}  // namespace

void screen_field_widths(ScreenField& f, bool widen_digits) {
    // A date's buffer is capped at 8 while its input limit keeps the full width. For example, D
    // width 10 gives buffer 8 and input 10, and a digit type '3' of width 6 with widening gives 9
    // for every width.
    f.buf_width = f.type == 'D' && f.width > 8 ? 8 : f.width;
    f.input_limit = f.width;
    if (widen_digits && f.type >= '1' && f.type <= '9') {
        const int k = f.type - '0';
        f.buf_width += k + 1;
        f.input_limit += k + 1;
    }
    f.disp_width = f.input_limit;
}

core::ErrCode screen_field_variable_type(ScreenField& f, int n) {
    if (f.type != 'V' || expr::sysvar_test(static_cast<int>(expr::SysVar::Compat), kCompatPlainV))
        return core::err::kOk;
    expr::VarPair pair;
    if (const core::ErrCode e = expr::var_pair(f.width > 0 ? f.width : n, &pair)) return e;
    // A variable that gives no type letter is reported as not handled; screen_parse adds the file
    // and line to the error.
    if (pair.first == 0) return core::err::kNotHandled;
    f.type = pair.first;
    // A negative width taken from the variable becomes 0.
    f.width = std::max<int>(0, pair.value);
    return core::err::kOk;
}

core::ErrCode screen_parse(std::string_view pan, std::string_view name, ScreenFile* out) {
    // The compatibility bit is read once, so every field of one parse is widened alike.
    const bool widen = expr::sysvar_test(static_cast<int>(expr::SysVar::Compat), kCompatWideDigits);
    int line_no = 0;
    while (!pan.empty()) {
        const std::size_t end = pan.find('\n');
        std::string_view line = pan.substr(0, end);
        pan = end == std::string_view::npos ? std::string_view() : pan.substr(end + 1);
        ++line_no;
        // A trailing CR is dropped, so files with CR LF ends parse the same as LF ones.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are skipped but are still counted, so error positions match the file's real
        // line numbers.
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        int row = 0;
        int col = 0;
        if (line[0] == kFieldKind) {
            ScreenField f;
            // The length check guarantees that line[11], the type letter, exists.
            if (line.size() < kFieldLineLength || !columns(line, 1, &f.row) || !columns(line, 3, &f.col) ||
                !columns(line, 5, &f.file) || !columns(line, 7, &f.field) || !columns(line, 9, &f.width))
                return bad_line(name, line_no);
            f.type = line[11];
            // n is the field's 1-based place among the fields, not its line number.
            if (const core::ErrCode e = screen_field_variable_type(f, static_cast<int>(out->fields.size()) + 1))
                return core::env_set_error_text(e, core::strval_of(std::string(name) + ":" + std::to_string(line_no)),
                                                false);
            screen_field_widths(f, widen);
            out->fields.push_back(f);
            continue;
        }
        if (!columns(line, 1, &row) || !columns(line, 3, &col)) return bad_line(name, line_no);
        // The text starts right after the kind and the row and column pairs; a line of five or
        // fewer characters is a label with empty text.
        const std::string_view text = line.size() > kLabelText ? line.substr(kLabelText) : std::string_view();
        // "<?>" makes a caption only at row 1, column 1; anywhere else it stays as plain label
        // text.
        if (row == 1 && col == 1 && text.substr(0, kCaptionMark.size()) == kCaptionMark) {
            out->has_caption = true;
            out->caption = caption_line(text.substr(kCaptionMark.size()));
            continue;
        }
        out->labels.push_back({row, col, std::string(text)});
    }
    return core::err::kOk;
}

core::ErrCode screen_load(std::string_view name, ScreenFile* out, bool optional) {
    *out = ScreenFile{};
    // A name that already has an extension is used as written; load_params still swaps that
    // extension for PPN.
    const std::string pan_name = has_extension(name) ? std::string(name) : with_extension(name, "PAN");
    const std::string path = definition_find(pan_name);
    if (path.empty()) {
        if (optional) return core::err::kOk;
        return core::env_set_error_text(core::err::kFileNotFound, core::strval_of(definition_expanded(pan_name)),
                                        false);
    }
    out->path = path;
    {
        const core::ScratchScope scope;
        const core::StrVal text = core::file_load_text(core::strval_of(path), "\n");
        if (core::ErrCode e = core::strval_error_of(text)) return e;
        // The found path, not the given name, is the one that errors report.
        if (core::ErrCode e = screen_parse(text.view(), path, out)) return e;
    }
    // The parameters are read after the scope ends, so the .PAN text is no longer held.
    out->params = load_params(pan_name);
    return core::err::kOk;
}

}  // namespace vtl::screens
