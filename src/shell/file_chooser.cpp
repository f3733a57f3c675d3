/*
 * Wraps the window layer's open and save dialogs with a filter and default name chosen by a kind
 * number. The kind's low six bits select an entry of kKinds; its message and extension give the
 * first filter pair, and message 0060 with "*.*" is always appended. file_chooser starts at the
 * given folder or the current one, may append a default name, runs the dialog over the top window
 * and, with bit 0x80, changes back to the folder that was current before.
 */
#include "shell/file_chooser.h"

#include <optional>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_names.h"
#include "core/paths.h"
#include "platform/window_layer.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"

namespace vtl::shell {

namespace {

// The extensions of the kinds, by 1-based position.
constexpr std::string_view kExtensions[] = {"PPN", "PAN", "STP", "DAT", "DAT", "PDC", "PRX",
                                            "QVA", "PMT", "PDF", "TXT", "PDI", "HLP", "CFG"};

// One chooser kind: its filter label message, its extension and an optional default file name.
struct KindEntry {
    int kind;
    std::string_view message;
    // 1-based, so 5 means kExtensions[4], "DAT".
    int extension;                // position in kExtensions
    std::string_view default_name;  // after the prefix; empty: "*" and the extension
};

// Kind 9 and kinds above 10 have no entry: their filter is only the all-files pair and no default
// name is added.
constexpr KindEntry kKinds[] = {
    {1, "0061", 5, "DICC.DAT"}, {10, "0061", 5, ""}, {2, "0062", 2, ""}, {3, "0063", 6, ""},
    {4, "0064", 7, ""},         {5, "0065", 8, ""},  {6, "0066", 1, "MENU.PPN"}, {7, "0067", 10, ""},
    {8, "0068", 11, ""},
};

const KindEntry* entry_of(int kind) {
    for (const KindEntry& e : kKinds)
        if (e.kind == (kind & 0x3F)) return &e;
    return nullptr;
}

// A message of the form "label,pattern" filled with the pattern twice, as
// the layer's "label|pattern".
std::string filled(std::string_view key, std::string_view pattern) {
    const core::ScratchScope scope;
    const core::StrVal text = msg_format(key, {core::FormatArg(pattern), core::FormatArg(pattern)});
    // A formatting error leaves this part of the filter empty.
    std::string out = core::strval_error_of(text) == 0 ? std::string(text.view()) : std::string();
    for (char& c : out)
        if (c == ',') c = '|';
    return out;
}

}  // namespace

std::string file_chooser_filter(int kind) {
    std::string filter;
    if (const KindEntry* e = entry_of(kind)) {
        filter = filled(e->message, "*." + std::string(kExtensions[e->extension - 1]));
        // Separates the kind's pair from the all-files pair that always ends the filter.
        filter += '|';
    }
    return filter + filled("0060", "*.*");
}

std::string file_chooser(ChooserMode mode, int kind, std::string_view start, std::string_view title) {
    const core::ScratchScope scope;
    std::string cwd;
    // If the current folder cannot be read, cwd stays empty, and the 0x80 restore is skipped.
    if (const core::StrVal c = core::file_getcwd(); core::strval_error_of(c) == 0) cwd = c.view();
    std::string from = start.empty() ? cwd : std::string(start);
    if (const KindEntry* e = entry_of(kind)) {
        std::string name;
        if (!e->default_name.empty()) {
            const core::StrVal prefix = core::env_get(core::env::kSettings, core::env::kApName);
            name = ((kind & chooser_kind::kAppPrefix) != 0 && prefix.len >= 2 ? std::string(prefix.view().substr(0, 2))
                                                                                : std::string("??")) +
                   std::string(e->default_name);
        } else if (mode == ChooserMode::Save) {
            // A save with no default name offers a pattern such as "*.PDF"; an open with none
            // starts in the folder alone.
            name = "*." + std::string(kExtensions[e->extension - 1]);
        }
        if (!name.empty()) from = core::path_join(from, name);
    }
    const std::optional<std::string> chosen = platform::window_layer().file_dialog(
        screens::win_top(), mode == ChooserMode::Open ? platform::FileDialog::Open : platform::FileDialog::Save, title,
        from, file_chooser_filter(kind));
    // Runs whether the dialog was confirmed or cancelled.
    if ((kind & chooser_kind::kKeepFolder) != 0 && !cwd.empty()) core::file_change_dir(core::strval_of(cwd));
    return chosen.value_or(std::string());
}

}  // namespace vtl::shell
