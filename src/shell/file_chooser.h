// The file chooser: the open-file or save-file dialog of the window layer
// with the runtime's filters. The filter is the kind's entry (a message
// filled with the kind's pattern twice) followed by "Todos (*.*)"; with
// bit 0x40 in the kind the default name starts with the application's
// two-character prefix; with 0x80 the current folder is put back after the
// dialog. Headless, the action script's `file PATH` line answers it.
#pragma once

#include <string>
#include <string_view>

namespace vtl::shell {

enum class ChooserMode { Save, Open };

namespace chooser_kind {
inline constexpr int kStructure = 1;    // dictionary files (DAT), default name ??DICC.DAT
inline constexpr int kScreen = 2;       // PAN
inline constexpr int kTemplate = 3;     // PDC
inline constexpr int kProcedure = 4;    // PRX
inline constexpr int kSelection = 5;    // QVA
inline constexpr int kMenu = 6;         // PPN, default name ??MENU.PPN
inline constexpr int kPdf = 7;          // PDF
inline constexpr int kText = 8;         // TXT
inline constexpr int kData = 10;        // DAT, no default name
inline constexpr int kAppPrefix = 0x40;
inline constexpr int kKeepFolder = 0x80;
}  // namespace chooser_kind

// The filter text of a kind, as the window layer takes it
// ("label|pattern|label|pattern").
std::string file_chooser_filter(int kind);

// The chosen path (a runtime path), or empty when cancelled. The dialog
// starts in `start` (the current folder when empty) under `title`.
std::string file_chooser(ChooserMode mode, int kind, std::string_view start = {}, std::string_view title = {});

}  // namespace vtl::shell
