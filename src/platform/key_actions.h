// Keys the person presses, as every backend sees them: the key, its key
// index (what `_LASTKEY` holds), its class (what forms test: forward,
// backward, escape...) and the action code the key map gives it. Both
// backends' key filters and the action script go through these tables, so
// a key means the same thing with and without a display.
//
// Action codes are 16 bits: the low byte the action, the high byte its
// parameter. Action 25 with parameter a asks for maintenance action a of
// "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL"
// (numbered from 1).
#pragma once

#include <optional>
#include <string_view>

namespace vtl::platform {

enum class Key {
    Enter, Tab, ShiftTab, Esc,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11,
    Up, Down, PageUp, PageDown, CtrlEnd,
    Left, Right,
    Code239,   // the key whose code is 239
    Other,     // any other key: typing
};

// Key indexes.
namespace key_index {
inline constexpr int kEnter = 0;
inline constexpr int kEsc = 3;
inline constexpr int kOther = 4;
inline constexpr int kCode239 = 6;
inline constexpr int kShiftTab = 8;
inline constexpr int kTab = 9;
inline constexpr int kF1 = 11;
inline constexpr int kF11 = 21;
inline constexpr int kUp = 22;
inline constexpr int kPageUp = 23;
inline constexpr int kDown = 28;
inline constexpr int kPageDown = 29;
inline constexpr int kCtrlEnd = 32;
}  // namespace key_index

// Key classes (bits).
namespace key_class {
inline constexpr int kFunction = 0x01;
inline constexpr int kForward = 0x02;
inline constexpr int kBackward = 0x04;
inline constexpr int kLineDown = 0x0A;
inline constexpr int kLineUp = 0x0C;
inline constexpr int kPageDown = 0x12;
inline constexpr int kPageUp = 0x14;
inline constexpr int kEscape = 0x20;
inline constexpr int kFinish = 0x40;
}  // namespace key_class

// Actions the layer raises.
namespace action {
inline constexpr int kNone = 0;
inline constexpr int kNextField = 1;
inline constexpr int kPreviousField = 2;
inline constexpr int kMenuCommand = 16;
inline constexpr int kMenuLayerClose = 17;
inline constexpr int kScanWindow = 18;
inline constexpr int kHelp = 19;
inline constexpr int kReloadField = 20;
inline constexpr int kEscape = 21;
inline constexpr int kFinish = 22;
inline constexpr int kScanMessage = 23;
inline constexpr int kPrefixedText = 24;
inline constexpr int kMaintenance = 25;
inline constexpr int kSystemClose = 28;
inline constexpr int kAlarmFailed = 30;
inline constexpr int kLineDown = 31;
inline constexpr int kLineUp = 32;
inline constexpr int kFieldEntered = 38;
inline constexpr int kFieldFocus = 91;
inline constexpr int kFieldLeft = 92;
inline constexpr int kFormFocus = 95;
}  // namespace action

// Maintenance action numbers (the parameter of action 25).
namespace maint {
inline constexpr int kNew = 1, kTop = 2, kPrv = 3, kRld = 4, kNxt = 5, kBot = 6, kFnd = 7, kSve = 8, kIns = 9,
                     kDel = 10, kLst = 11, kNls = 12, kBls = 13, kImp = 14, kMde = 15, kDde = 16, kPrn = 17,
                     kTsl = 18;
inline constexpr int kConfirm = 100;
inline constexpr int kBackToSearch = 101;
}  // namespace maint

inline constexpr int action_code(int action, int parameter) { return (action & 0xFF) | ((parameter & 0xFF) << 8); }
inline constexpr int action_of(int code) { return code & 0xFF; }
inline constexpr int action_parameter(int code) { return (code >> 8) & 0xFF; }

int key_index_of(Key key);
// The class bits of a key index.
int key_class_of(int index);
// The action code key map `keymap` (0 or 1) gives a key index; 0 for none.
int key_action(int index, int keymap);

// The names the action script and the transcript use ("Enter", "Shift+Tab",
// "F3", "PageUp", "Ctrl+End"...); the key of a name, compared ignoring case.
std::string_view key_name(Key key);
std::optional<Key> key_by_name(std::string_view name);

}  // namespace vtl::platform
