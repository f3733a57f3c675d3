// Screen definitions and window states: what a parsed form becomes and the
// state of each open window that shows one.
//
// A definition (ScreenDef) is built from a form text (items of
// label, type, target, initial value and destination, form_text.h) or
// from a screen file, together with its parameter text. Building completes
// FD$ (every field gets a variable name), reads each field's settings from
// the per-field lists (ALARM$, ASSIGN$, PERFORM$, UPDFIELDS$, WINDOWS$,
// WIDTHS$, TYPES$, FILEDEF$, CLEAR$), gives it its edit position and flags
// and its place in the screen buffer. Definitions built from the same
// screen file are shared while they are in use; a form text always
// builds its own.
//
// A window state (ScreenState) holds the screen buffer (the fields' stored
// texts at their offsets), the copy as last loaded, the current field, the
// handlers and the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "data/record_buffer.h"
#include "platform/window_layer.h"
#include "screens/limits.h"
#include "screens/screen_file.h"
#include "screens/window_runtime.h"

namespace vtl::screens {

namespace field_flag {
inline constexpr std::uint16_t kRawStore = 0x001;    // CLEAR$ empty or 0: raw stores stay unconverted
inline constexpr std::uint16_t kFileBound = 0x002;
inline constexpr std::uint16_t kComputed = 0x004;    // has an ASSIGN$
inline constexpr std::uint16_t kMainFile = 0x010;    // written through into the main file's record
inline constexpr std::uint16_t kPerforms = 0x020;
inline constexpr std::uint16_t kUpdates = 0x040;
inline constexpr std::uint16_t kHasWindow = 0x100;
inline constexpr std::uint16_t kEditable = 0x200;
inline constexpr std::uint16_t kValidated = 0x400;
}  // namespace field_flag

inline constexpr int kHiddenPos = 81;
inline constexpr int kNoDef = -1;
inline constexpr int kNoState = -1;

// One item of a field list as written (form_text.h).
struct FormItem {
    std::string text;             // the item, placement options cut off
    std::string parts[5];         // label, type, target, initial, destination
    int part_count = 0;
    int row_opt = -1;             // /ROW=, /COL=
    int col_opt = -1;
    int label_row = 0;            // a {row,col} group before the label
    int label_col = 0;
    std::string label;            // the text shown
};

struct ScreenDef {
    bool used = false;
    int use_count = 0;
    int field_count = 0;
    int first_nav = 0;            // BOUNDS$ names' places (1-based), 0 when absent
    int last_nav = 0;
    int begin_field = 0;          // BEGINFLD% - 1, at least 0
    int stack_depth = 0;
    int main_file = 0;
    std::uint8_t options = 0;
    int keymap = 0;
    std::vector<ScreenField> fields;
    std::vector<FormItem> items;  // empty for a screen file
    std::vector<ScreenLabel> labels;
    int buf_width = 0;
    std::string params;           // with the completed FD$ in front
    std::string field_text;       // the texts the fields' slices point into
    TextSlice set_slice;
    TextSlice ik_slice;
    TextSlice relopt_slice;
    int ids_count = 0;
    std::vector<std::int16_t> ids_a;
    std::vector<std::int16_t> ids_b;
    std::string name;             // short name, for messages
    std::string source;           // the screen file it came from (empty for a form text)
    int cols = 0;                 // the window the layout asks for
    int rows = 0;
    int toolbar_set = 0;          // the toolbar set whose buttons follow the mode (0: none)
};

using ProcessHook = core::ErrCode (*)(int state, int action);

struct ScreenState {
    bool used = false;
    int def = kNoDef;
    int cur_field = 0;
    int key_index = 1;
    int lookup_field = 0;
    int mode = 0;
    int opt_flags = 0;
    platform::WindowId window = platform::kNoWindow;
    int runtime = kNoRuntime;
    ActionHandler action_fn = nullptr;
    FollowUpHandler after_fn = nullptr;
    ProcessHook hook_fn = nullptr;
    std::string values;
    std::string saved;
    std::string record;
    std::string record_saved;
    std::vector<std::uint8_t> running;   // per field: its statement is running
    bool confirmed = false;              // the form ended by a confirmation
    bool finished = false;               // by Ctrl+End (reported as key 0)
    bool opened_files = false;           // its OPEN$ set is put back when it closes
    bool controls_pending = false;       // its input controls wait for the first paint
    bool lines_apart = false;            // its BOUNDS$ range is a grid's (no controls)
    int param_depth = 0;                 // the parameter stack's depth before its entry
    core::ErrCode result = 0;            // what the confirmation or cancel answered
    // Maintenance windows.
    std::string status_text;             // what the last action has to say (a status, a refusal)
    std::string search_condition;        // the last search form's condition, for LST and BLS
    bool find_pending = false;           // the follow-up handler asks for a find by key
    bool has_file_state = false;         // the main file as the window found it, put back at close
    data::DataFileState file_state;
    int doc = -1;                        // its document state (doc_window.h), -1 for none
};

// The text of a slice of the definition's field texts.
std::string_view def_text(const ScreenDef& def, TextSlice slice);
std::string_view field_fd_name(const ScreenDef& def, int field);

// The definitions and states tables, each with its current entry.
ScreenDef* screen_def_at(int index);
ScreenDef* screen_def_current();
int screen_def_current_index();
ScreenState* screen_state_at(int index);
ScreenState* screen_state_current();
int screen_state_current_index();
void screen_state_set_current(int index);
// The state of a window runtime (kNoState when it shows no form).
int screen_state_of_runtime(int runtime);

// Builds a definition from its fields (and items, for a form text)
// and its parameter text; it becomes current. 168 when all 32 entries are
// taken; a field whose status is not 0 fails the build with that code.
core::ErrCode screen_def_build(std::vector<ScreenField> fields, std::vector<FormItem> items,
                               std::vector<ScreenLabel> labels, std::string_view params, std::string_view source,
                               int* index);
// The definition of a screen file in use, reused (use count up); kNoDef.
int screen_def_find(std::string_view source);
// Drops one use; the entry is freed at 0.
void screen_def_release(int index);

// A window state over a definition, buffers blank-filled; it becomes
// current. 168 when all are taken.
core::ErrCode screen_state_create(int def, int* index);
void screen_state_free(int index);

// The field of a variable name in the current definition's FD$ (1-based),
// 0 when none.
int def_field_named(const ScreenDef& def, std::string_view name);

// Forgets every definition and state (start-up and tests).
void screen_tables_reset();

}  // namespace vtl::screens
