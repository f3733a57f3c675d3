/*
 * Builds screen definitions and the per-window states that use them, each kept in its own table of
 * kMaxWindows slots inside the screens context. screen_def_build turns fields, form items and a
 * parameter list into a definition: it completes FD$, resolves each field's file, edit position
 * and flags, and copies the per-field expressions into one shared text that slices address. A
 * definition is shared by its source under a use count, raised by screen_def_find and lowered by
 * screen_def_release. A state holds one definition's field values, and creating a state makes it
 * and its definition current.
 */
#include "screens/screen_def.h"

#include <algorithm>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/params.h"
#include "data/field_access.h"
#include "expr/language/evaluator.h"
#include "expr/stores/var_store.h"
#include "screens/context.h"
#include "screens/form_text.h"
#include "screens/param_codes.h"
#include "screens/param_list.h"

namespace vtl::screens {

namespace {

namespace cerr = core::err;

std::vector<ScreenDef>& defs_table() {
    auto& table = screens_context().defs;
    // The table is sized on first use; screen_tables_reset empties it, and the next access sizes
    // it again.
    if (table.empty()) table.resize(kMaxWindows);
    return table;
}

std::vector<ScreenState>& states_table() {
    auto& table = screens_context().states;
    if (table.empty()) table.resize(kMaxWindows);
    return table;
}

TextSlice keep(std::string& text, std::string_view piece) {
    TextSlice s;
    // An empty piece, or one that would push the text past kMaxText, gives a zero-length slice,
    // which def_text reads as empty.
    if (piece.empty() || text.size() + piece.size() > core::kMaxText) return s;
    s.offset = static_cast<std::uint16_t>(text.size());
    s.length = static_cast<std::uint16_t>(piece.size());
    text += piece;
    return s;
}

// Where a parameter's raw value lies in the definition's text.
TextSlice param_slice(const std::string& params, std::string_view name) {
    if (params.size() > core::kMaxText) return {};
    // The span is raw, quotes included, and no prefix is tried, unlike param_read.
    const core::ParamSpan span = core::param_find(core::strval_of(params), name, 0);
    if (!span.found) return {};
    return {span.pos, span.len};
}

// Whether a comma list of names holds the name.
bool names_hold(std::string_view list, std::string_view name) {
    if (name.empty()) return false;
    for (int i = 1, n = list_entries(list); i <= n; ++i) {
        std::string_view entry = list_entry(list, i);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        if (entry == name) return true;
    }
    return false;
}

// The place of a name in a comma list (1-based), 0 when absent.
int place_in(std::string_view list, std::string_view name) {
    for (int i = 1, n = list_entries(list); i <= n; ++i)
        if (list_entry(list, i) == name) return i;
    return 0;
}

// The short name: the first characters of each label, 8 / count of them
// (at least 1) per label, while the name is shorter than 8.
std::string short_name(const std::vector<FormItem>& items) {
    std::string name;
    if (items.empty()) return name;
    // For labels CLIENTE, NOMBRE and CIUDAD, each is 8/3 = 2 and the name is CLNOCI; with nine or
    // more labels each takes 1 character until 8 are reached.
    const std::size_t each = std::max<std::size_t>(1, 8 / items.size());
    for (const FormItem& item : items) {
        if (name.size() >= 8) break;
        name += item.label.substr(0, each);
    }
    return name.substr(0, 8);
}

int file_of(std::string_view text) {
    const core::ScratchScope scope;
    return data::dat_file_find(core::strval_of(text));
}

int field_of(int file, std::string_view text) {
    if (text.empty()) return 0;
    // Text of digits and spaces only is a field number with the spaces skipped, so "1 2" gives 12;
    // any other text is looked up by name, and a name that is not found gives 0.
    if (text.find_first_not_of("0123456789 ") == std::string_view::npos) {
        int n = 0;
        for (const char c : text)
            if (c != ' ') n = n * 10 + (c - '0');
        return n;
    }
    const core::ScratchScope scope;
    const int n = data::field_find(file, core::strval_of(text));
    return n == data::kFieldNotFound ? 0 : n;
}

}  // namespace

std::string_view def_text(const ScreenDef& def, TextSlice slice) {
    // An empty slice, or one reaching past the current text, reads as empty.
    if (slice.length == 0 || slice.offset + slice.length > def.field_text.size()) return {};
    return std::string_view(def.field_text).substr(slice.offset, slice.length);
}

std::string_view field_fd_name(const ScreenDef& def, int field) {
    if (field < 1 || field > def.field_count) return {};
    return def_text(def, def.fields[static_cast<std::size_t>(field) - 1].fd_name);
}

int def_field_named(const ScreenDef& def, std::string_view name) {
    if (name.empty()) return 0;
    // Field numbers are 1-based, and the first field carrying the name wins.
    for (int i = 1; i <= def.field_count; ++i)
        if (field_fd_name(def, i) == name) return i;
    return 0;
}

ScreenDef* screen_def_at(int index) {
    auto& table = defs_table();
    // An unused slot gives null even when the index is in range.
    if (index < 0 || index >= static_cast<int>(table.size()) || !table[static_cast<std::size_t>(index)].used)
        return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

ScreenDef* screen_def_current() { return screen_def_at(screens_context().current_def); }
int screen_def_current_index() { return screens_context().current_def; }

ScreenState* screen_state_at(int index) {
    auto& table = states_table();
    if (index < 0 || index >= static_cast<int>(table.size()) || !table[static_cast<std::size_t>(index)].used)
        return nullptr;
    return &table[static_cast<std::size_t>(index)];
}

ScreenState* screen_state_current() { return screen_state_at(screens_context().current_state); }
int screen_state_current_index() { return screens_context().current_state; }

void screen_state_set_current(int index) {
    ScreensContext& sc = screens_context();
    sc.current_state = index;
    // An index with no used state changes current_state but leaves current_def as it was.
    if (const ScreenState* s = screen_state_at(index)) sc.current_def = s->def;
}

int screen_state_of_runtime(int runtime) {
    if (runtime == kNoRuntime) return kNoState;
    auto& table = states_table();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].used && table[i].runtime == runtime) return static_cast<int>(i);
    return kNoState;
}

core::ErrCode screen_def_build(std::vector<ScreenField> fields, std::vector<FormItem> items,
                               std::vector<ScreenLabel> labels, std::string_view params, std::string_view source,
                               int* index) {
    *index = kNoDef;
    // The first field that carries a failure status ends the build with that status before any
    // slot is taken.
    for (const ScreenField& f : fields)
        if (f.status != cerr::kOk) return f.status;
    auto& table = defs_table();
    std::size_t slot = 0;
    while (slot < table.size() && table[slot].used) ++slot;
    // A full table fails with kDataOutBound and the text "ScreenDef".
    if (slot == table.size()) return core::env_set_error_text(cerr::kDataOutBound, core::strval_of("ScreenDef"), false);

    ScreenDef def;
    def.used = true;
    def.use_count = 1;
    def.field_count = static_cast<int>(fields.size());
    def.fields = std::move(fields);
    def.items = std::move(items);
    def.labels = std::move(labels);
    def.source = source;
    def.stack_depth = core::env_count(kParamStack);

    // FD$ completed: every field gets a name.
    const std::string given = param_read(params, "FD$");
    std::string names;
    for (int i = 1; i <= def.field_count; ++i) {
        std::string name(list_entry(given, i));
        // A field that FD$ leaves unnamed gets default_field_name of its number and type.
        if (name.empty()) name = default_field_name(i, def.fields[static_cast<std::size_t>(i) - 1].type);
        if (i > 1) names += ',';
        names += name;
    }
    // The completed FD$ goes in front, and the caller's list follows after ":".
    def.params = "FD$=\"" + names + "\"";
    if (!params.empty()) def.params += ":" + std::string(params);
    const std::string& p = def.params;

    // The main file is the FILEDEF$ entry one past the last field: with 5 fields, entry 6.
    const std::string main_name = param_read(p, "FILEDEF$", def.field_count + 1);
    def.main_file = main_name.empty() ? 0 : file_of(main_name);
    // When PERFORM$ is given at all, the per-field "<name>$" entries are never consulted.
    const bool has_perform = param_present(p, "PERFORM$");
    std::string hidden = param_read(p, "HIDDEN$");
    std::string noedit;
    {
        const std::string text = param_read(p, "NOEDIT$");
        const core::ScratchScope scope;
        // NOEDIT$ is expanded as an expression before the names are matched, and the result is
        // copied out before the scratch scope ends.
        noedit = text.empty() ? std::string() : std::string(expr::expr_expand(core::strval_of(text)).view());
    }
    const std::string edit = param_read(p, "EDIT$");
    const std::string begin_text = param_read(p, "BEGINFLD%");
    // BEGINFLD% is 1-based and is kept 0-based, at least 0: BEGINFLD%:3 gives 2, and an absent
    // value gives 0.
    def.begin_field = std::max(0, begin_text.empty() ? 0 : static_cast<int>(param_int(p, "BEGINFLD%")) - 1);

    int offset = 0;
    for (int i = 1; i <= def.field_count; ++i) {
        ScreenField& f = def.fields[static_cast<std::size_t>(i) - 1];
        const std::string fd(list_entry(names, i));
        f.fd_name = keep(def.field_text, fd);
        f.alarm_expr = keep(def.field_text, param_read(p, "ALARM$", i));
        f.assign_expr = keep(def.field_text, param_read(p, "ASSIGN$", i));
        std::string perform = param_read(p, "PERFORM$", i);
        std::string upd = param_read(p, "UPDFIELDS$", i);
        if (!has_perform) {
            std::string named;
            if (param_present(p, fd + "$")) named = param_read(p, fd + "$");
            if (!named.empty()) {
                // A value starting with "_" is only an update list; otherwise "CALC,_A,_B" gives
                // perform CALC and update list _A,_B.
                if (named.front() == '_') {
                    upd = named;
                } else {
                    perform = std::string(list_entry(named, 1));
                    const std::size_t comma = named.find(',', perform.size());
                    upd = comma == std::string::npos ? std::string() : named.substr(comma + 1);
                }
            }
        }
        f.perform_stmt = keep(def.field_text, perform);
        f.upd_fields = keep(def.field_text, upd);
        f.window_stmt = keep(def.field_text, param_read(p, "WINDOWS$", i));
        const std::string width = param_read(p, "WIDTHS$", i);
        // A width that does not read as a number gives 0 from atoi and becomes 1.
        if (!width.empty()) f.disp_width = std::max(1, std::atoi(width.c_str()));
        const std::string type = param_read(p, "TYPES$", i);
        if (!type.empty()) f.type = type.front();
        const std::string filedef = param_read(p, "FILEDEF$", i);
        if (!filedef.empty()) {
            // FILEDEF$ entries are "file;field"; an unknown file leaves the field's own file and
            // field as they were, and an entry without ";" binds field 0.
            const std::size_t semi = filedef.find(';');
            const int file = file_of(filedef.substr(0, semi));
            if (file != 0) {
                f.file = file;
                f.field = semi == std::string::npos ? 0 : field_of(file, filedef.substr(semi + 1));
            }
        }
        // A negative edit_pos on entry marks a display-only line.
        const bool display_line = f.edit_pos < 0;
        if (display_line) f.edit_pos = 0;
        if (names_hold(hidden, fd)) {
            f.edit_pos = kHiddenPos;
        } else if (display_line) {
            f.edit_pos = 0;
        } else if ((names_hold(noedit, fd) || (f.file != 0 && f.file != def.main_file)) && i - 1 != def.begin_field) {
            f.edit_pos = 0;
        } else {
            const int place = place_in(edit, fd);
            // With EDIT$ "B,A", field A gets place 2, while a field missing from EDIT$ keeps its
            // own number.
            f.edit_pos = place != 0 ? place : i;
        }
        const std::string clear = param_read(p, "CLEAR$", i);
        std::uint16_t flags = 0;
        // An empty or "0" CLEAR$ entry marks the field kRawStore.
        if (clear.empty() || clear == "0") flags |= field_flag::kRawStore;
        if (f.file != 0 && f.field != 0) flags |= field_flag::kFileBound;
        if (f.assign_expr.length != 0) flags |= field_flag::kComputed;
        if (def.main_file != 0 && f.file == def.main_file && f.field != 0) flags |= field_flag::kMainFile;
        if (f.perform_stmt.length != 0) flags |= field_flag::kPerforms;
        if (f.upd_fields.length != 0) flags |= field_flag::kUpdates;
        if (f.window_stmt.length != 0) flags |= field_flag::kHasWindow;
        if (f.edit_pos != 0 && f.edit_pos != kHiddenPos) flags |= field_flag::kEditable;
        if (f.alarm_expr.length != 0) flags |= field_flag::kValidated;
        f.flags = flags;
        // Values lie back to back in the state buffer: widths 5 and 10 give offsets 0 and 5 and a
        // buf_width of 15.
        f.buf_offset = offset;
        offset += f.buf_width;
    }
    def.buf_width = offset;

    // BOUNDS$ names the first and last navigable fields by their FD names; a name that matches no
    // field gives 0.
    def.first_nav = def_field_named(def, param_read(p, "BOUNDS$", 1));
    def.last_nav = def_field_named(def, param_read(p, "BOUNDS$", 2));
    def.keymap = static_cast<int>(param_int(p, "KEYMAP%"));
    def.options = (param_int(p, "UNICNDX%") != 0 || param_int(p, "AUTONDX%") != 0) ? 1 : 0;
    // MAX_IDS_ATTR% is clamped to 0..256 and sizes two zero-filled arrays.
    def.ids_count = std::clamp(static_cast<int>(param_int(p, "MAX_IDS_ATTR%")), 0, 256);
    def.ids_a.assign(static_cast<std::size_t>(def.ids_count), 0);
    def.ids_b.assign(static_cast<std::size_t>(def.ids_count), 0);
    // These slices point into def.params, not field_text, so def_text does not read them.
    def.set_slice = param_slice(p, "SET$");
    def.ik_slice = param_slice(p, "IK$(1)");
    def.relopt_slice = param_slice(p, "RELOPT%");
    def.name = short_name(def.items);

    table[slot] = std::move(def);
    *index = static_cast<int>(slot);
    // A new definition becomes the current one.
    screens_context().current_def = *index;
    return cerr::kOk;
}

int screen_def_find(std::string_view source) {
    // An empty source is never shared.
    if (source.empty()) return kNoDef;
    auto& table = defs_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].used || table[i].source != source) continue;
        // Each successful find counts one more user, which needs its own screen_def_release.
        ++table[i].use_count;
        screens_context().current_def = static_cast<int>(i);
        return static_cast<int>(i);
    }
    return kNoDef;
}

void screen_def_release(int index) {
    ScreenDef* def = screen_def_at(index);
    if (def == nullptr) return;
    // The slot is cleared only when the last user releases it.
    if (--def->use_count > 0) return;
    *def = ScreenDef{};
    ScreensContext& sc = screens_context();
    if (sc.current_def == index) sc.current_def = kNoDef;
}

core::ErrCode screen_state_create(int def_index, int* index) {
    *index = kNoState;
    const ScreenDef* def = screen_def_at(def_index);
    if (def == nullptr) return cerr::kInternal;
    auto& table = states_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].used) continue;
        ScreenState s;
        s.used = true;
        s.def = def_index;
        // Values start as buf_width spaces with an equal saved copy; running has one entry per
        // field plus one.
        s.values.assign(static_cast<std::size_t>(def->buf_width), ' ');
        s.saved = s.values;
        s.running.assign(static_cast<std::size_t>(def->field_count) + 1, 0);
        table[i] = std::move(s);
        *index = static_cast<int>(i);
        screen_state_set_current(*index);
        return cerr::kOk;
    }
    // A full table fails with kDataOutBound and the text "ScreenState".
    return core::env_set_error_text(cerr::kDataOutBound, core::strval_of("ScreenState"), false);
}

void screen_state_free(int index) {
    ScreenState* s = screen_state_at(index);
    if (s == nullptr) return;
    *s = ScreenState{};
    ScreensContext& sc = screens_context();
    if (sc.current_state == index) {
        sc.current_state = kNoState;
        // The state below, when one is still open, becomes current again.
        for (int i = static_cast<int>(states_table().size()) - 1; i >= 0; --i)
            if (states_table()[static_cast<std::size_t>(i)].used) {
                // The slot taken is the highest used one; slots are reused lowest first, so it
                // need not be the most recently opened state.
                screen_state_set_current(i);
                break;
            }
    }
}

void screen_tables_reset() {
    ScreensContext& sc = screens_context();
    // The document table is emptied along with both screen tables.
    sc.defs.clear();
    sc.states.clear();
    sc.docs.clear();
    sc.current_def = kNoDef;
    sc.current_state = kNoState;
}

}  // namespace vtl::screens
