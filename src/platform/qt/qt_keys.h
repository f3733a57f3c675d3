// The keys the runtime takes before Qt does. Qt's focus chain moves on Tab,
// a dialog's default button fires on Enter and Esc rejects it; the
// runtime's forms instead give each of these keys a key index and an action
// of their own. One filter on the application sees every key press meant
// for a window of the layer first: Tab, Shift+Tab, Enter, Esc, F1 to F11,
// Up, Down, Page Up, Page Down and Ctrl+End go to the layer and no further;
// every other key (typing, Left, Right) is reported too and then goes on to
// its widget. Ctrl+] starts a prefixed text: the characters typed after it,
// up to a control character, are collected and handed over in one piece.
// Message boxes, file dialogs and menus are not windows of the layer and
// keep Qt's keys.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <QObject>

#include "platform/key_actions.h"

class QKeyEvent;
class QWidget;

namespace vtl::platform::qt {

// The key of a key press (Key::Other for typing and keys of no meaning).
Key qt_key(const QKeyEvent& event);

// Whether the filter takes this key from Qt.
bool qt_key_taken(Key key);

// The key press that stands for a key, for playing the action script as
// the keyboard would: the Qt key and its modifiers.
std::pair<int, Qt::KeyboardModifiers> qt_key_press(Key key);

// Marks a top-level widget as a window of the layer, whose keys the filter
// sees first.
void qt_mark_layer_window(QWidget* window);
bool qt_is_layer_window(const QWidget* window);

class KeyFilter final : public QObject {
public:
    // Receives the widget the key was meant for (the focused control, or
    // the window) and the key. A key the filter takes never reaches Qt,
    // whatever the receiver does with it.
    using KeyHandler = std::function<void(QWidget* target, Key key)>;
    // Receives the text typed after Ctrl+], in UTF-16 as typed.
    using TextHandler = std::function<void(QWidget* target, const QString& text)>;

    KeyFilter(KeyHandler keys, TextHandler texts) : keys_(std::move(keys)), texts_(std::move(texts)) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool prefixed(QWidget* target, const QKeyEvent& key);

    KeyHandler keys_;
    TextHandler texts_;
    bool collecting_ = false;
    QString collected_;
};

}  // namespace vtl::platform::qt
