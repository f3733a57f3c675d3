// The action handler of maintenance windows: what each action code (a key,
// a toolbar button, the key button, the close box) does to the window.
//
//   18        the current field's window (WINDOWS$, field_window.h)
//   19        help on the field (hook slot 22)
//   21        Esc: in edit or new mode, after message 0018 when the record was
//             changed, back to search mode without writing; in search mode
//             the window closes
//   23        a scanned code (_SCAN$) for the current field: SCANWIN$ answering
//             1 empties it and opens its window, else SCANSET$ (when given)
//             is its new text and the focus moves on
//   25 + n    record action n (maint_records.h); FND the search form (an
//             Accept of one condition item per field of the main file, titled
//             with message 0096); LST and BLS repeat its condition forwards
//             and backwards; 101 (the key button) back to search mode, or the
//             next key when already there
//   27        the next key (after the file's last, key 1)
//   28, 29    the window closes
//   30        error 126
//   41        find by key: IK$(key) evaluated, else the key value of the fields
//             typed (trailing blanks cut for a key above 1 made of one field);
//             a hit shows the record in edit mode, a miss keeps what was typed
//             (ready for a new record, on key 1) and says so; an empty key
//             moves to the next key
//   42        save, as SVE
//   91, 95    a field or the window gets the focus: the selection a field's
//             window left comes back into that field (field_window.h)
//   1, 2...   field navigation among the fields the mode lets take input; in
//             search mode, Enter or Tab in the last field of the current key
//             asks for the find by key (through the follow-up handler); Enter
//             on an empty field with a window opens it
//
// After every action the title, status text, key button, toolbar and
// fields are refreshed.
#pragma once

#include "core/errcode.h"

namespace vtl::screens {

// The action codes both maintenance and document windows take beside the
// platform's, and what a handler answers once its window is closed.
namespace maint_code {
inline constexpr core::ErrCode kCloseResult = 0x18;
inline constexpr int kWindowClosed = 29;
inline constexpr int kFindByKey = 41;
inline constexpr int kSave = 42;
}  // namespace maint_code

// The window runtime's handlers.
core::ErrCode maint_action_win(int runtime, int action);
int maint_follow_up(int runtime, int options, int mode, int action);

// One action on a window state; the close result (0x18) when the window
// closed.
core::ErrCode maint_action(int state, int action);

// Next key (27) and find by key (41), for document headers too.
core::ErrCode maint_next_key(int state);
core::ErrCode maint_find_by_key(int state);

}  // namespace vtl::screens
