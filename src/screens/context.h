// The screens' process-wide state: the window stack, the window runtimes,
// the grid geometry, the font table, the progress window and the last key.
// Everything runs on the user-interface thread; nothing here is
// synchronised.
#pragma once

#include <array>
#include <vector>

#include "screens/doc_import.h"
#include "screens/doc_lines.h"
#include "screens/doc_window.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/limits.h"
#include "screens/screen_def.h"
#include "screens/window_runtime.h"

namespace vtl::screens {

struct GridPad;

struct StackEntry {
    platform::WindowId window = platform::kNoWindow;
    int runtime = kNoRuntime;
    platform::WindowId owner = platform::kNoWindow;
    bool modal = false;
    bool menu_layer = false;
    bool form = false;          // sized from the grid: closing it resets the override
};

struct ProgressState {
    platform::WindowId window = platform::kNoWindow;
    bool text_mode = false;
    bool endless = false;
    bool cancelled = false;
    int position = 0;
    int range = 100;
    int divisor = 0;
    int carry = 0;
};

struct ScreensContext {
    std::array<StackEntry, kMaxWindows> stack{};
    int depth = 0;
    std::array<WindowRuntime, kMaxWindows> runtimes{};
    CellGeometry base = kDefaultGeometry;
    CellGeometry override_geometry{};
    std::array<FontEntry, kMaxFonts> fonts{};
    int font_count = 0;
    ProgressState progress;
    int last_key = 4;
    // The input control last entered or left, and its window.
    platform::ControlId last_field = platform::kNoControl;
    platform::WindowId last_field_window = platform::kNoWindow;
    int keymap = 0;
    // Screen definitions and the window states that show them: kMaxWindows
    // entries each, made on first use.
    std::vector<ScreenDef> defs;
    int current_def = kNoDef;
    std::vector<ScreenState> states;
    int current_state = kNoState;
    // Batch runs: the INPUT file's handle, the OUTPUT switch.
    std::uint16_t input_handle = 0xFFFF;
    bool output_on = false;
    bool output_deferred = false;
    // The document line whose fields answer "_" names meanwhile.
    DocRowScope doc_row;
    // The document windows' states beside their forms (ScreenState::doc).
    std::vector<DocWindow> docs;
    // The import whose passes take lines into a document.
    DocImportScope doc_import;
    // The grid pads open, by the index of their window runtime.
    std::array<GridPad*, kMaxWindows> grid_pads{};
};

extern ScreensContext g_screens_context;
inline ScreensContext& screens_context() { return g_screens_context; }

}  // namespace vtl::screens
