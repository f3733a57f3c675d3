/*
 * Tables that turn a Key into its key index and name, and a key index into its class bits and the
 * action code of key map 0 or 1. kKeys serves key_index_of, key_name and key_by_name, kMaps serves
 * key_action, and key_class_of is a switch of its own. Each lookup is a linear scan of a short
 * constant array, so the first matching row wins.
 */
#include "platform/key_actions.h"

#include <array>

namespace vtl::platform {

namespace {

// One row per Key enumerator; Left and Right share kOther with Other, so their index alone cannot
// tell them apart.
struct KeyRow {
    Key key;
    std::string_view name;
    int index;
};

// F1 to F11 take indexes 11 to 21 in order, the range kF1..kF11 that key_class_of treats as
// function keys. Code239 has an index but no row in kMaps, so its action is none.
constexpr std::array kKeys = {
    KeyRow{Key::Enter, "Enter", key_index::kEnter},       KeyRow{Key::Tab, "Tab", key_index::kTab},
    KeyRow{Key::ShiftTab, "Shift+Tab", key_index::kShiftTab}, KeyRow{Key::Esc, "Esc", key_index::kEsc},
    KeyRow{Key::F1, "F1", 11},   KeyRow{Key::F2, "F2", 12},   KeyRow{Key::F3, "F3", 13},
    KeyRow{Key::F4, "F4", 14},   KeyRow{Key::F5, "F5", 15},   KeyRow{Key::F6, "F6", 16},
    KeyRow{Key::F7, "F7", 17},   KeyRow{Key::F8, "F8", 18},   KeyRow{Key::F9, "F9", 19},
    KeyRow{Key::F10, "F10", 20}, KeyRow{Key::F11, "F11", 21},
    KeyRow{Key::Up, "Up", key_index::kUp},                KeyRow{Key::Down, "Down", key_index::kDown},
    KeyRow{Key::PageUp, "PageUp", key_index::kPageUp},    KeyRow{Key::PageDown, "PageDown", key_index::kPageDown},
    KeyRow{Key::CtrlEnd, "Ctrl+End", key_index::kCtrlEnd},
    KeyRow{Key::Left, "Left", key_index::kOther},         KeyRow{Key::Right, "Right", key_index::kOther},
    KeyRow{Key::Code239, "Key239", key_index::kCode239},  KeyRow{Key::Other, "Other", key_index::kOther},
};

// Packs maintenance action a as the parameter of action 25: maintenance(maint::kMde) is 25 | 15 <<
// 8 = 3865.
constexpr int maintenance(int a) { return action_code(action::kMaintenance, a); }

// The action of each key index in key map 0 and key map 1.
struct MapRow {
    int index;
    int map0;
    int map1;
};

// Key indexes without a row here (kOther, kCode239) get action::kNone. The two maps differ only on
// F3, F4 and F11, and F4 has no action in key map 1.
constexpr std::array kMaps = {
    MapRow{key_index::kEnter, action::kNextField, action::kNextField},
    MapRow{key_index::kTab, action::kNextField, action::kNextField},
    MapRow{key_index::kShiftTab, action::kPreviousField, action::kPreviousField},
    MapRow{key_index::kEsc, action::kEscape, action::kEscape},
    MapRow{11, action::kHelp, action::kHelp},                          // F1
    MapRow{12, action::kReloadField, action::kReloadField},            // F2
    MapRow{13, maintenance(maint::kBls), maintenance(maint::kMde)},    // F3
    MapRow{14, maintenance(maint::kNls), action::kNone},               // F4
    MapRow{15, maintenance(maint::kPrn), maintenance(maint::kPrn)},    // F5
    MapRow{16, maintenance(maint::kFnd), maintenance(maint::kFnd)},    // F6
    MapRow{17, maintenance(maint::kImp), maintenance(maint::kImp)},    // F7
    MapRow{18, maintenance(maint::kDel), maintenance(maint::kDel)},    // F8
    MapRow{19, maintenance(maint::kIns), maintenance(maint::kIns)},    // F9
    MapRow{20, maintenance(maint::kDde), maintenance(maint::kDde)},    // F10
    MapRow{21, maintenance(maint::kDde), maintenance(maint::kMde)},    // F11
    MapRow{key_index::kUp, action::kLineUp, action::kLineUp},
    MapRow{key_index::kPageUp, maintenance(maint::kPrv), maintenance(maint::kPrv)},
    MapRow{key_index::kDown, action::kLineDown, action::kLineDown},
    MapRow{key_index::kPageDown, maintenance(maint::kNxt), maintenance(maint::kNxt)},
    MapRow{key_index::kCtrlEnd, action::kFinish, action::kFinish},
};

// ASCII only; bytes outside A-Z, code page 1252 letters included, are compared as they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

// Every Key has a row in kKeys, so the kOther fallback is reached only for a value outside the
// enumerators.
int key_index_of(Key key) {
    for (const KeyRow& row : kKeys)
        if (row.key == key) return row.index;
    return key_index::kOther;
}

// Indexes with no case here and outside 11..21, such as kOther and kCode239, have class 0.
int key_class_of(int index) {
    switch (index) {
        case key_index::kEnter:
        case key_index::kTab: return key_class::kForward;
        case key_index::kEsc: return key_class::kEscape;
        case key_index::kShiftTab: return key_class::kBackward;
        case key_index::kUp: return key_class::kLineUp;
        case key_index::kPageUp: return key_class::kPageUp;
        case key_index::kDown: return key_class::kLineDown;
        case key_index::kPageDown: return key_class::kPageDown;
        case key_index::kCtrlEnd: return key_class::kFinish;
        default: return index >= key_index::kF1 && index <= key_index::kF11 ? key_class::kFunction : 0;
    }
}

// Keymap 1 selects map1 and any other value map0. Example: index 14 (F4) gives maintenance(kNls)
// in map 0 and kNone in map 1.
int key_action(int index, int keymap) {
    for (const MapRow& row : kMaps)
        if (row.index == index) return keymap == 1 ? row.map1 : row.map0;
    return action::kNone;
}

std::string_view key_name(Key key) {
    for (const KeyRow& row : kKeys)
        if (row.key == key) return row.name;
    return "Other";
}

// Compares whole names ignoring ASCII case, so "shift+tab" gives ShiftTab and "F1" does not match
// "F10"; an unknown name gives nullopt rather than Other.
std::optional<Key> key_by_name(std::string_view name) {
    for (const KeyRow& row : kKeys)
        if (same_ignoring_case(row.name, name)) return row.key;
    return std::nullopt;
}

}  // namespace vtl::platform
