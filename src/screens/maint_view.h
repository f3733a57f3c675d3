// What a maintenance (or document) window shows of its state: the toolbar
// of its set, the status row with the key button "[ n ]" (3101) and the
// status text (1481), the title from the mode, and which fields take input.
//
// Toolbar sets: 1 "NEW,TOP,PRV,NXT,BOT,FND,SVE,DEL" captioned from message
// 0028, or with symbols when the window is 30 columns wide or less; 2 and 3
// are the documents' (messages 0029 and 0030). The configured button
// labels (environment section 0 slot 9, a comma list), when set, replace
// the captions. A definition that records a toolbar set enables its
// buttons by mode (bit m of a button's mask disables it in mode m); a
// maintenance window records none, so all its buttons stay enabled.
//
// The title is entry mode + 1 (at most 9) of message 0027, then the
// evaluated STATMSG$ in quotes (a four-digit text names a message); the
// status text shows what the last action had to say, else the title.
#pragma once

#include <span>
#include <string>

#include "core/errcode.h"
#include "platform/window_layer.h"
#include "screens/screen_def.h"

namespace vtl::screens {

inline constexpr int kSymbolCaptionCols = 30;

// The actions and captions of toolbar set 1 to 3 for a window `cols` wide.
std::span<const int> toolbar_set_actions(int set);
std::vector<std::string> toolbar_set_captions(int set, int cols);

// Creates the toolbar of a set and the status row (key button and status
// text) in the window.
core::ErrCode maint_view_create(platform::WindowId window, int set, int cols, int key);

// The title of a mode, with STATMSG$ of the state's definition.
std::string maint_title(int state);

// Shows the title, the status text (the title when the state has none)
// and the key button's "[ n ]", each only where it changed.
void window_status_show(const ScreenState& s, const std::string& title);

// Title, status text, key button, toolbar and fields after an action; the
// focus moves to the first field that takes input when the current one
// does not.
void maint_refresh(int state);

}  // namespace vtl::screens
