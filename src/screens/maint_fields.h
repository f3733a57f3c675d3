// The fields of a maintenance window seen through its main file's keys:
// which fields form a key, which fields accept input in each mode, and
// putting key 1 back when a changed key is refused.
//
// A field forms key k when it is bound to the main file and its bytes in
// the record meet one of the key's parts. With option 0x04 the mode decides
// which editable fields accept input: in search mode (2) the fields of the
// current key, in edit mode (3) every field but those of key 1, for a new
// record (8 and above) every field; other modes leave them all.
#pragma once

#include <vector>

#include "core/errcode.h"
#include "screens/screen_def.h"

namespace vtl::screens {

inline constexpr int kOptionByMode = 0x04;

// The form fields of key k in their order in the form.
std::vector<int> maint_key_fields(const ScreenDef& def, int key);

// Whether field n accepts input in the state's mode.
bool maint_field_allowed(const ScreenState& state, int field);

// The fields that accept input, in edit order.
std::vector<int> maint_allowed_fields(const ScreenState& state);

// Enables the input controls by mode (option 0x04 only).
void maint_fields_enable(const ScreenState& state);

// Puts key k's bytes of the record as read back into the working record and
// shows them again in its fields.
core::ErrCode maint_key_restore(int state, int key);

// Whether the focused input of a field that takes input holds a text its
// field does not (typed and not yet stored; a text its type refuses counts).
bool maint_typed_unstored(int state);

// That text goes into its field (a typed store) before an action from a
// button, as a click does not leave the field on every platform.
core::ErrCode maint_read_back(int state);

}  // namespace vtl::screens
