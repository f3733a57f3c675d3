/*
 * Builds the F1 menu for a data-entry field from the current screen definition's HELP$ and
 * WINDOWS$ parameters, then either shows the field's section of a help text file or runs the
 * field's window as a window command. field_help fills two parallel vectors, offers and menu
 * items, so a menu id minus kFieldHelpFirstId indexes the chosen offer. help_section and show_help
 * name and show the text section. run_window turns the window entry into a command and checks its
 * window type before dispatch. Around a window run, the field's selection is expected first and
 * collected afterwards, both with the same screen state index.
 */
#include "shell/field_help.h"

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/number_text.h"
#include "expr/stores/sysvars.h"
#include "screens/field_window.h"
#include "screens/param_list.h"
#include "screens/screen_def.h"
#include "screens/window_statement.h"
#include "shell/help.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"
#include "shell/window_commands.h"

namespace vtl::shell {

namespace {

// Built-in commands that replace the entries "Calculator" and "Add_Applet" in run_window, run
// exactly as written.
constexpr std::string_view kCalculator =
    "Accept 'Kgs:':'26','Tot:':'26' /FD$=\"_SUM#,_TOT#\":ASSIGN$=\",_SUM#+_TOT#\":_SUM#$=\"_TOT#\":"
    "NO_EDIT$=\"_TOT#\"";
constexpr std::string_view kAddApplet =
    "Accept 'Kgs:':'26':,'Tot:':'26' /ASSIGN$=\"0,_SCRF1#+_SCRF2#\":_SCRF1#$=\"_SCRF2#,_SCRF1#\":"
    "NOEDIT$=\"_SCRF2#\":WRITE$=\"_clc#=_SCRF2#\"";
// The title of a window entry is its ninth comma field.
constexpr int kEntryTitleField = 9;

// What each menu item does, kept at the same index as its item in field_help.
enum class Offer { Help, Window };

// Pads below ten only: 7 gives "07", 12 gives "12", 123 keeps "123".
std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "file,section" of the field's help text.
std::string help_section(std::string_view help, int field) {
    const std::string file(screens::list_entry(help, 1));
    const std::string base(screens::list_entry(help, 2));
    // With HELP$ "HLP" and field 3 the result is "HLP,3"; with "HLP,AB" it is "HLP,AB03", the base
    // and the padded field number run together.
    if (screens::list_entries(help) < 2 || base.empty()) return file + "," + std::to_string(field);
    return file + "," + base + two_digits(field);
}

core::ErrCode show_help(std::string_view help, int field) {
    const std::string asked = help_section(help, field);
    const core::ErrCode e = help_text_show(asked);
    if (e == core::err::kOk) return e;
    // The help text is not there: the box says which was asked for.
    std::string text(msg("0072").view());
    text += "\r\n";
    text += asked;
    message_box(text, std::string(msg("0071").view()), static_cast<int>(BoxKind::Info));
    // The missing text is only reported in the box; the caller still gets success.
    return core::err::kOk;
}

// The window a field may open: Accept, AcceptRun, MantMain or ExpEval
// (another window type is 147); a bare name is a maintenance window's
// screen.
core::ErrCode run_window(std::string_view entry) {
    std::string command;
    if (entry == "Calculator") command = kCalculator;
    else if (entry == "Add_Applet") command = kAddApplet;
    else {
        // An entry whose first word is a window type is used as given; any other entry is a screen
        // name, so "CLIENTS" becomes "MantMain CLIENTS".
        const bool window_command = screens::window_statement_split(entry).type != screens::window_type::kNone;
        command = window_command ? std::string(entry) : "MantMain " + std::string(entry);
    }
    const std::string_view type = screens::window_statement_split(command).word;
    // The final command's type word must be a field window type; otherwise nothing runs and
    // kSyntaxError is recorded with that word as its text.
    if (!screens::field_window_type(type))
        return core::env_set_error_text(core::err::kSyntaxError, core::strval_of(type), false);
    return window_command(core::strval_of(command), &window_dispatch_default);
}

}  // namespace

core::ErrCode field_help(int field, platform::WindowId parent) {
    // Without a current screen definition there is nothing to offer, and no error is reported.
    const screens::ScreenDef* def = screens::screen_def_current();
    if (def == nullptr) return core::err::kOk;
    // The field number goes into the CurEdFld system variable before any help or window runs.
    expr::sysvar_set(expr::SysVar::CurEdFld, static_cast<std::int16_t>(field));
    const std::string help = screens::param_read(def->params, "HELP$");
    // The field's window statement, unquoted, without the condition after
    // its last ";".
    std::string window = screens::param_read(def->params, "WINDOWS$", field);
    while (!window.empty() && window.front() == ' ') window.erase(0, 1);
    while (!window.empty() && window.back() == ' ') window.pop_back();
    if (window.size() >= 2 && (window.front() == '\'' || window.front() == '"') && window.back() == window.front())
        window = window.substr(1, window.size() - 2);
    // Cuts at the last ";" only: "MantMain X;A;B" keeps "MantMain X;A". With no ";" rfind gives
    // npos and the whole statement is kept.
    window = window.substr(0, window.rfind(';'));

    std::vector<Offer> offers;
    std::vector<platform::MenuItem> items;
    if (!help.empty()) {
        offers.push_back(Offer::Help);
        // Each item's id is kFieldHelpFirstId plus its index, so ids follow the order of offers.
        items.push_back({kFieldHelpFirstId + static_cast<int>(items.size()), std::string(msg("0070").view())});
    }
    if (!window.empty()) {
        std::string title(screens::list_entry(window, kEntryTitleField));
        if (title.empty()) {
            const core::ScratchScope scope;
            // An entry without a ninth field gets message 0073 filled with "1". The text is copied
            // into title while the scratch scope is still open.
            title = msg_format("0073", {core::FormatArg(std::string_view("1"))}).view();
        }
        offers.push_back(Offer::Window);
        items.push_back({kFieldHelpFirstId + static_cast<int>(items.size()), title});
    }
    // Neither HELP$ nor a window statement: no menu and no error.
    if (offers.empty()) return core::err::kOk;
    std::size_t chosen = 0;
    if (offers.size() > 1) {
        const int id = platform::window_layer().popup_menu(parent, items, platform::PixelRect{});
        // A dismissed menu, or any id outside the items' range, ends quietly with nothing run.
        if (id < kFieldHelpFirstId || id >= kFieldHelpFirstId + static_cast<int>(offers.size())) return core::err::kOk;
        chosen = static_cast<std::size_t>(id - kFieldHelpFirstId);
    }
    if (offers[chosen] == Offer::Help) return show_help(help, field);
    // The window's choice comes back to the field, as from the field's own
    // window.
    const int state = screens::screen_state_current_index();
    // Must come before run_window, so the selection made in the window can be returned to this
    // field.
    screens::field_selection_expect(state, field);
    const core::ErrCode e = run_window(window);
    // A failing window returns at once, without collecting a selection. Otherwise a nonzero result
    // from field_selection_return is returned; failing that, the window's own code, which may be a
    // nonzero value below kFirstError.
    if (e >= core::err::kFirstError) return e;
    if (const core::ErrCode r = screens::field_selection_return(state)) return r;
    return e;
}

}  // namespace vtl::shell
