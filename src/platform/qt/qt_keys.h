// The keys the runtime takes before Qt does. Qt's focus chain moves on Tab,
// a dialog's default button fires on Enter and Esc rejects it; the
// runtime's forms instead give each of these keys a key index and an action
// of their own. One filter on the application sees every key press meant
// for a window of the layer first: Tab, Shift+Tab, Enter, Esc, F1 to F11,
// Up, Down, Page Up, Page Down and Ctrl+End go to the layer's handler and
// no further; every other key (typing, Left, Right) is reported with index
// 4 and then goes on to its widget. Message boxes, file dialogs and menus
// are not windows of the layer and keep Qt's keys.
#pragma once

#include <functional>

#include <QObject>

class QKeyEvent;
class QWidget;

namespace vtl::platform::qt {

// Key indexes (the runtime's _LASTKEY) of the keys the filter takes.
namespace key_index {
inline constexpr int kEnter = 0;
inline constexpr int kOther = 4;
inline constexpr int kShiftTab = 8;
inline constexpr int kTab = 9;
inline constexpr int kEsc = 3;
inline constexpr int kF1 = 11;     // F1 to F11: 11 to 21
inline constexpr int kUp = 22;
inline constexpr int kPageUp = 23;
inline constexpr int kDown = 28;
inline constexpr int kPageDown = 29;
inline constexpr int kCtrlEnd = 32;
}  // namespace key_index

// The key index of a key press: one of the indexes above for the keys the
// filter takes, kOther for every other key.
int qt_key_index(const QKeyEvent& key);

// Whether the filter takes this key from Qt.
bool qt_key_taken(const QKeyEvent& key);

// Marks a top-level widget as a window of the layer, whose keys the filter
// sees first.
void qt_mark_layer_window(QWidget* window);
bool qt_is_layer_window(const QWidget* window);

class KeyFilter final : public QObject {
public:
    // Receives the widget the key was meant for (the focused control, or
    // the window) and the key index. A key the filter takes never reaches
    // Qt, whatever the handler does with it.
    using Handler = std::function<void(QWidget* target, int key_index)>;

    explicit KeyFilter(Handler handler) : handler_(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};

}  // namespace vtl::platform::qt
