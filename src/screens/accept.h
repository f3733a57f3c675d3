// Accept windows: the modal data-capture form built from a field
// form text. One label and one input control per item; Enter, Tab and
// Down move forward (checking the field left against its ALARM$), Shift+Tab
// and Up back; BOUNDS$ keeps the focus inside a range and wraps; moving
// past the last field confirms when its ALARM$ passes; Ctrl+End confirms at
// once; Esc and the close box cancel. Confirming runs ON_CONFIRM$ and the
// processing hook, cancelling runs ON_CANCEL$. The confirmed values are
// then assigned to the items' targets and given back as a value list and a
// condition; the same form text shown again offers them. A field's window
// (WINDOWS$, asked for by a scanned code) gives its selection back to the
// field (field_window.h).
//
// While a batch INPUT runs, a form takes its values from the input's next
// line instead of waiting for a person (batch.h).
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "screens/screen_def.h"
#include "screens/window_runtime.h"

namespace vtl::screens {

struct AcceptResult {
    int exit_key = 0;           // the key index that ended the form; Ctrl+End is 0
    std::string values;         // each value quoted, joined with ","
    std::string condition;      // the condition fields' terms joined with "&&"
    core::ErrCode status = 0;   // 0 confirmed, 122 cancelled, or the first error
};

namespace accept_flag {
inline constexpr int kSizeToForm = 0x40;
inline constexpr int kOneLine = 0x80;
}  // namespace accept_flag

// The stack the form text is pushed on for AcceptWithHandler's handler.
inline constexpr int kCaptureStack = 32;

AcceptResult accept(std::string_view title, std::string_view form_text, bool collect);

using AcceptHandler = core::ErrCode (*)(int exit_key);
core::ErrCode accept_with_handler(std::string_view title, std::string_view form_text, AcceptHandler handler);

// The field whose input has the focus becomes the form's current field
// (and _CUREDFLD); focus elsewhere changes nothing.
void screen_field_entered(ScreenState& s);

// Builds the fields of the window on top of the stack from a
// form text: items, definition, window state, labels, size. The state
// becomes current.
core::ErrCode accept_win_select(std::string_view form_text, int flags, int* state);
namespace set_win {
// The controls are made when the window is first painted, not now.
inline constexpr int kDeferred = 0x01;
// The BOUNDS$ range are the lines of a grid (documents): only the fields
// before the first bound and after the last get input controls.
inline constexpr int kLinesApart = 0x04;
}  // namespace set_win

// Creates the current state's input controls (flags above).
core::ErrCode screen_set_win(int flags);
// Creates the state's input controls now (those that exist stay), each
// showing its field's stored text.
core::ErrCode screen_controls_create(int state);
// The deferred controls of a window runtime's state, on its first paint.
core::ErrCode screen_controls_pending(int runtime);
// Installs the current state's handlers (refused while its runtime is
// locked).
void screen_action_set(ActionHandler action, FollowUpHandler follow_up, ProcessHook hook);

// The default Accept handler.
core::ErrCode accept_action(int runtime, int action);

// Adds the "Ok" button to the state's window when it has none, shows the
// window and serves it until it closes; in a batch run fills it from the
// next input line and confirms it instead. The answer is the confirmation's
// (0), 122 for a cancel, 126 for a batch line that fails an ALARM$, or a
// failure.
core::ErrCode form_serve(int state);

// A code the scanner read while the state's form is current: it goes into
// _SCAN$ (at most 20 characters). On the current field, a SCANWIN$ entry
// that holds empties the field and asks for its window (action 18);
// otherwise its SCANSET$ entry, when given, computes the field's value
// (from _SCAN$) and the focus moves to the next field.
core::ErrCode screen_scanned(int state, std::string_view code);

// Frees a form: its state, runtime, window and definition, the parameter
// entry, the geometry.
void form_free(int state);

// The results of a confirmed form built from a form text.
AcceptResult form_gather(int state);

}  // namespace vtl::screens
