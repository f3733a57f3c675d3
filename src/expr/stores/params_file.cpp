/*
 * Loads parameter files and writes variables back into them. params_load finds the file in the
 * definitions folders, reads it with its line ends turned into ";" and evaluates the whole text as
 * one expression. params_save evaluates each requested name, writes it as a NAME=value assignment
 * (texts as literal expressions, line ends as .lf$) and keeps the old file's items for other
 * names. It then replaces the file in one write and loads it again, so the variables take the
 * values just written.
 */
#include "expr/stores/params_file.h"

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "core/lists.h"
#include "core/paths.h"
#include "core/text_ops.h"
#include "expr/language/evaluator.h"
#include "expr/values/vars.h"
#include "platform/os_path.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

constexpr char kItemSeparator = ';';
constexpr char kNameSeparator = ',';
constexpr char kAssign = '=';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLineEndConstant = ".lf$";
constexpr std::string_view kEmptyNumber = "0";

// The folder list is the docpath entry of the settings section: a comma list searched in order.
std::string folders() { return std::string(core::env_get(core::env::kSettings, core::env::kDocPath).view()); }

std::string_view trimmed(std::string_view s) {
    return core::text_trim(core::strval_of(s), core::kTrimBoth).view();
}

// The trimmed text before the first "=", or the whole item when there is none.
std::string_view name_of(std::string_view item) { return trimmed(item.substr(0, item.find(kAssign))); }

// One piece of text without a line end as a literal: in single quotes, or
// double quotes when it holds a single one; a piece holding both becomes a
// sum of literals that each avoid one of them.
void append_literal(std::string& out, std::string_view piece) {
    // An empty text still writes the literal '' so the assignment keeps a value.
    if (piece.empty()) {
        out += "''";
        return;
    }
    bool first = true;
    while (!piece.empty()) {
        const core::ScratchScope scope;
        // The whole remaining piece is first tried as one single-quoted literal; if that succeeds
        // it ends the sum.
        const core::StrVal whole = core::text_quote(core::strval_of(piece), '\'');
        if (core::strval_error_of(whole) == 0) {
            if (!first) out += '+';
            out += whole.view();
            return;
        }
        // Otherwise the piece is cut before the next occurrence of the chosen quote. For a'b"c, if
        // it cannot be quoted whole, 'a' is written and the rest, which starts with ', is tried
        // again with double quotes.
        const char quote = piece[0] == '\'' ? '"' : '\'';
        std::size_t end = piece.find(quote);
        if (end == std::string_view::npos) end = piece.size();
        if (!first) out += '+';
        out += quote;
        out += piece.substr(0, end);
        out += quote;
        piece.remove_prefix(end);
        first = false;
    }
}

// A text value as an expression that gives it back when the file is read
// again, where every line end turns into a separator: line ends are
// written as the constant .lf$.
std::string text_expression(std::string_view value) {
    std::string out;
    for (;;) {
        // Example: "a\r\nb" gives the literal of a, then +.lf$+, then the literal of b; a trailing
        // line end ends with +.lf$ and no empty literal.
        const std::size_t end = value.find(kLineEnd);
        append_literal(out, value.substr(0, end));
        if (end == std::string_view::npos) return out;
        out += '+';
        out += kLineEndConstant;
        value.remove_prefix(end + kLineEnd.size());
        if (value.empty()) return out;
        out += '+';
    }
}

// Where a file that is found nowhere is created: a bare name goes into the
// first definitions folder, where loading looks for it.
std::string new_file_path(const std::string& expanded) {
    // A name whose file part does not start at position 0 is used as it stands.
    if (platform::os_path_name_start(expanded) != 0) return expanded;
    const std::string list = folders();
    // The first field of the folder list; when the list is empty the name is used as it stands.
    const std::string_view first = core::list_field(core::strval_of(list), kNameSeparator, 1).view();
    return first.empty() ? expanded : core::path_join(first, expanded);
}

// The first sight of a name records it and returns false, so the first item for each name wins.
bool seen_before(std::vector<std::string>& seen, std::string_view name) {
    for (const std::string& s : seen)
        if (s == name) return true;
    seen.emplace_back(name);
    return false;
}

}  // namespace

core::ErrCode params_load(std::string_view name, bool mandatory) {
    // The loaded text lives in scratch memory until the evaluation is done.
    core::ScratchScope scope;
    const std::string expanded = core::path_expand(name);
    const std::string found = core::find_in_folders(folders(), expanded);
    core::StrVal text = core::strval_empty();
    if (!found.empty()) {
        // Line ends become ";" so the lines form one expression sequence.
        text = core::file_load_text(core::strval_of(found), ";");
        const core::ErrCode e = core::strval_error_of(text);
        // Error codes other than kNullValue are returned; kNullValue and smaller codes are treated
        // as an empty file.
        if (e >= core::err::kFirstError && e != core::err::kNullValue) return e;
        if (e != 0) text = core::strval_empty();
    }
    if (text.len == 0) {
        if (!mandatory) return core::err::kOk;
        // The answer is the code that env_set_error_text returns, after the expanded name is set
        // as error text.
        return core::env_set_error_text(core::err::kFileNotFound, core::strval_of(expanded), false);
    }
    const core::ErrCode result = expr_eval(text);
    // Results below kFirstError are values of the expression, not failures, and are reported as
    // kOk.
    return result >= core::err::kFirstError ? result : core::err::kOk;
}

core::ErrCode params_save(std::string_view name, std::string_view names) {
    const std::string expanded = core::path_expand(name);
    const std::string found = core::find_in_folders(folders(), expanded);
    std::string existing;
    if (!found.empty()) {
        const core::ScratchScope scope;
        const core::StrVal text = core::file_load_text(core::strval_of(found), std::string_view(&kItemSeparator, 1));
        const core::ErrCode e = core::strval_error_of(text);
        // An unreadable old file stops the save before anything is written.
        if (e >= err::kFirstError && e != err::kNullValue) return e;
        if (e == 0) existing = text.view();
    }

    std::vector<std::string> seen;
    std::vector<std::string> items;
    const core::StrVal wanted = core::strval_of(names);
    const int wanted_count = core::list_count(wanted, kNameSeparator);
    for (int i = 1; i <= wanted_count; ++i) {
        // Each wanted item is trimmed. An empty name or one already seen is skipped. Without "=",
        // the name itself is evaluated, so its current value is written; "A$=B$+'x'" writes the
        // value of B$+'x' under A$.
        const std::string_view item = trimmed(core::list_field(wanted, kNameSeparator, i).view());
        const std::string_view key = name_of(item);
        if (key.empty() || seen_before(seen, key)) continue;
        const std::size_t eq = item.find(kAssign);
        const std::string_view source = eq == std::string_view::npos ? key : trimmed(item.substr(eq + 1));
        const core::ScratchScope scope;
        const core::StrVal value = expr_eval_text(core::strval_of(source));
        // A failing evaluation returns before the file is touched.
        if (const core::ErrCode e = core::strval_error_of(value)) return e;
        std::string line(key);
        line += kAssign;
        if (var_kind(core::strval_of(key)) == VarKind::Text)
            line += text_expression(value.view());
        else
            line += value.len == 0 ? kEmptyNumber : value.view();
        items.push_back(std::move(line));
    }
    const core::StrVal old = core::strval_of(existing);
    const int old_count = core::list_count(old, kItemSeparator);
    for (int i = 1; i <= old_count; ++i) {
        const std::string_view item = core::list_field(old, kItemSeparator, i).view();
        const std::string_view key = name_of(item);
        // Old items are kept verbatim after the new ones, except blank items and names already
        // written.
        if (trimmed(item).empty() || seen_before(seen, key)) continue;
        items.emplace_back(item);
    }

    std::string content;
    for (const std::string& item : items) {
        if (!content.empty()) content += kItemSeparator;
        content += item;
    }
    // A file found in the folders is rewritten in place; otherwise new_file_path decides where it
    // is created.
    const std::string target = found.empty() ? new_file_path(expanded) : found;
    // kPosReplace replaces the whole content with the new text in one write.
    if (const core::ErrCode e = core::file_save(core::strval_of(target), core::kPosReplace, content)) return e;
    // Reloaded as not mandatory, so the variables take the values as written in the file.
    return params_load(name, false);
}

}  // namespace vtl::expr
