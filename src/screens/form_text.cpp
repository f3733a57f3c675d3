/*
 * Turns a form text into items and screen fields. form_split separates the field list from the
 * parameters. form_items splits the list at commas, and form_item_split cuts the /ROW= and /COL=
 * options and the {row,col} label group and splits the parts without evaluating anything.
 * form_item_field then evaluates the type part and resolves the label, so it must run after
 * form_item_split has filled item.parts. form_parse chains these steps and places every field.
 */
#include "screens/form_text.h"

#include <algorithm>
#include <array>

#include "core/arena.h"
#include "core/lists.h"
#include "data/field_access.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "screens/param_list.h"
#include "shell/messages/catalogue.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

constexpr std::int16_t kCompatWideDigits = 64;
constexpr std::string_view kRowOption = "/ROW=";
constexpr std::string_view kColOption = "/COL=";

// The comparison operators a target or label may end with, in the order of
// their captions in message 0080.
constexpr std::array<std::string_view, 6> kOperators = {">", "<", "==", ">=", "<=", "<>"};

// Quote-aware split of a text at `sep`.
std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> out;
    // An empty text, or one longer than core::kMaxText, gives no items at all.
    if (text.empty() || text.size() > core::kMaxText) return out;
    const core::StrVal list = core::strval_of(text);
    const int n = core::list_count(list, sep);
    for (int i = 1; i <= n; ++i) out.emplace_back(core::list_field(list, sep, i).view());
    return out;
}

// Skips blanks and one minus, then reads digits until the value reaches 10000: "123456" gives
// 12345, "12x" gives 12 and a text with no leading digit gives 0.
int leading_int(std::string_view text) {
    int v = 0;
    bool negative = false;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 10000; ++i) v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The operator a reference ends with (its place 1 to 6), cut off; 0 for none.
int cut_operator(std::string_view* text) {
    // The longest match wins: "A<>" ends with both ">" and "<>" and cuts "<>", place 6. The text
    // must be longer than the operator, so a bare operator is never cut.
    int best = 0;
    std::size_t best_len = 0;
    for (std::size_t i = 0; i < kOperators.size(); ++i) {
        const std::string_view op = kOperators[i];
        if (text->size() > op.size() && text->ends_with(op) && op.size() > best_len) {
            best = static_cast<int>(i) + 1;
            best_len = op.size();
        }
    }
    if (best != 0) text->remove_suffix(best_len);
    return best;
}

bool field_reference(std::string_view text, data::FieldRef* ref) {
    // A reference must end in '}' and contain '{'. It counts only when field_ref_quiet succeeds
    // and finds a declaration.
    if (text.empty() || text.back() != '}' || text.find('{') == std::string_view::npos) return false;
    const core::ScratchScope scope;
    return data::field_ref_quiet(core::strval_of(text), *ref) == cerr::kOk && ref->decl != nullptr;
}

// The text a label part shows (item n of the list).
std::string resolve_label(std::string_view part, int n) {
    std::string_view text = trim(part);
    std::string_view ref_text = text;
    int op = cut_operator(&ref_text);
    data::FieldRef ref;
    if (field_reference(ref_text, &ref)) {
        // With no operator, item 1 takes place 4 (">=") and item 2 place 5 ("<="), so two bare
        // references read as a from-to range. Later items show the field name alone.
        if (op == 0 && n <= 2) op = n == 1 ? 4 : 5;
        std::string out(data::field_name(ref.file, ref.field).view());
        while (!out.empty() && out.back() == ' ') out.pop_back();
        if (op != 0) {
            const core::ScratchScope scope;
            const std::string captions(shell::msg("0080").view());
            out += " ";
            out += trim(list_entry(captions, op));
        }
        return out + ":";
    }
    // A text that starts with a quote, or that holds '+' or '(', is evaluated. Only a text result
    // replaces it; otherwise the trimmed text is shown as written.
    const bool expression = !text.empty() && (text.front() == '\'' || text.front() == '"' ||
                                              text.find_first_of("+(") != std::string_view::npos);
    if (expression) {
        const core::ScratchScope scope;
        expr::Value value;
        if (expr::expr_eval_value(core::strval_of(text), &value) == expr::kTypeText) return std::string(value.s.view());
    }
    return std::string(text);
}

}  // namespace

FormHalves form_split(std::string_view form_text) {
    // Only the first " /" splits, and the parameters start after the slash: "A:B /X" gives fields
    // "A:B" and params "X".
    const std::size_t at = form_text.find(" /");
    if (at == std::string_view::npos) return {form_text, {}};
    return {form_text.substr(0, at), form_text.substr(at + 2)};
}

std::string semicolon_rule(std::string_view item) {
    std::string out(item);
    // "Kg;N4;X#" becomes "Kg:N4:X#". If any colon is present, every semicolon stays.
    if (out.find(':') == std::string::npos) std::replace(out.begin(), out.end(), ';', ':');
    return out;
}

std::vector<std::string> form_items(std::string_view fields) { return split(fields, ','); }

FormItem form_item_split(std::string_view item) {
    FormItem out;
    const std::size_t row_at = item.find(kRowOption);
    const std::size_t col_at = item.find(kColOption);
    if (row_at != std::string_view::npos) out.row_opt = leading_int(item.substr(row_at + kRowOption.size()));
    if (col_at != std::string_view::npos) out.col_opt = leading_int(item.substr(col_at + kColOption.size()));
    // Both positions may be npos, the largest value, so the minimum is the first option found; the
    // item text ends there.
    const std::size_t cut = std::min(row_at, col_at);
    out.text = semicolon_rule(cut == std::string_view::npos ? item : item.substr(0, cut));
    const std::vector<std::string> parts = split(out.text, ':');
    // Parts beyond the fifth are dropped.
    out.part_count = static_cast<int>(std::min<std::size_t>(parts.size(), 5));
    for (int i = 0; i < out.part_count; ++i) out.parts[i] = std::string(trim(parts[static_cast<std::size_t>(i)]));
    // A {row,col} group before the label places it.
    std::string& label = out.parts[0];
    // "{3,10}'Desde:'" gives label_row 3, label_col 10 and the label "'Desde:'". The label resumes
    // after the last '}', and a group without a comma gives column 0.
    if (!label.empty() && label.front() == '{') {
        const std::size_t close = label.find('}');
        const std::size_t last = label.rfind('}');
        if (close != std::string::npos) {
            const std::string group = label.substr(1, close - 1);
            const std::size_t comma = group.find(',');
            out.label_row = leading_int(group);
            out.label_col = comma == std::string::npos ? 0 : leading_int(std::string_view(group).substr(comma + 1));
            label = label.substr(last + 1);
        }
    }
    return out;
}

core::ErrCode type_of_text(std::string_view text, char* letter, int* width) {
    text = trim(text);
    if (text.empty()) return cerr::kNotHandled;
    *letter = text[0];
    *width = std::max(0, leading_int(text.substr(1)));
    return cerr::kOk;
}

bool type_is_text(char letter) { return std::string_view("ABCDF").find(letter) != std::string_view::npos; }

bool type_is_numeric(char letter) { return letter == 'N' || letter == 'L' || (letter >= '1' && letter <= '9'); }

std::string default_field_name(int n, char letter) {
    return "_SCRF" + std::to_string(n) + (type_is_text(letter) ? "$" : "#");
}

ScreenField form_item_field(FormItem& item, int n) {
    ScreenField f;
    // The Compat system variable's test against 64 is passed on to screen_field_widths for every
    // field of this item.
    const bool widen = expr::sysvar_test(static_cast<int>(expr::SysVar::Compat), kCompatWideDigits);
    item.label = resolve_label(item.parts[0], n);
    // A one-part item that names a record field takes its type and width from the declaration.
    // Anything else is a display line with edit_pos -1, which marks it as not editable.
    if (item.part_count <= 1) {
        data::FieldRef ref;
        if (field_reference(trim(item.parts[0]), &ref)) {
            f.file = ref.file;
            f.field = ref.field;
            f.type = ref.decl->type;
            f.width = ref.decl->width;
            screen_field_widths(f, widen);
            f.edit_pos = n;
        } else {
            // A display line: its label only.
            f.type = 'A';
            f.edit_pos = -1;
        }
        return f;
    }
    {
        const core::ScratchScope scope;
        // The type part is an expression, so "'N4'" evaluates to N4. An evaluation error or an
        // empty result ends the field with that status.
        const core::StrVal type = expr::expr_eval_text(core::strval_of(item.parts[1]));
        if (const core::ErrCode e = core::strval_error_of(type)) {
            f.status = e;
            return f;
        }
        if (const core::ErrCode e = type_of_text(type.view(), &f.type, &f.width)) {
            f.status = e;
            return f;
        }
    }
    // Like the failures above, this one is reported in f.status and the partly filled field is
    // returned.
    if (const core::ErrCode e = screen_field_variable_type(f, n)) {
        f.status = e;
        return f;
    }
    screen_field_widths(f, widen);
    f.edit_pos = n;
    return f;
}

core::ErrCode form_parse(std::string_view fields, bool one_line, std::vector<FormItem>* items,
                         std::vector<ScreenField>* out) {
    items->clear();
    out->clear();
    for (const std::string& text : form_items(fields)) items->push_back(form_item_split(text));
    // Starts at 1. Only labels without their own row count, because placed labels do not share the
    // common field column.
    std::size_t longest = 1;
    for (std::size_t i = 0; i < items->size(); ++i) {
        FormItem& item = (*items)[i];
        out->push_back(form_item_field(item, static_cast<int>(i) + 1));
        if (item.label_row == 0) longest = std::max(longest, item.label.size());
        // Parsing stops at the first failing item; items and out then hold everything up to and
        // including it.
        if (out->back().status != cerr::kOk) return out->back().status;
    }
    int next_col = 1;
    for (std::size_t i = 0; i < items->size(); ++i) {
        FormItem& item = (*items)[i];
        ScreenField& f = (*out)[i];
        // Fields sit side by side on row 1, each taking its display width (at least 1) plus one
        // blank. Widths 5 and 3 put fields at columns 1, 7 and 11. label_row is cleared so no
        // label keeps its own placement.
        if (one_line) {
            f.row = 1;
            f.col = next_col;
            next_col += std::max(f.disp_width, 1) + 1;
            item.label_row = 0;
        } else if (item.label_row > 0) {
            f.row = item.label_row;
            f.col = std::max(item.label_col, 1) + static_cast<int>(item.label.size()) + 1;
        } else {
            // Item i goes on row i with its field at column longest+1: with a longest label of 6,
            // every field starts at column 7.
            f.row = static_cast<int>(i) + 1;
            f.col = static_cast<int>(longest) + 1;
        }
        // /ROW= and /COL= override every layout above.
        if (item.row_opt > 0) f.row = item.row_opt;
        if (item.col_opt > 0) f.col = item.col_opt;
    }
    return cerr::kOk;
}

}  // namespace vtl::screens
