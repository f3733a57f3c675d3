/*
 * Translates Qt key presses into the runtime's Key values and Key values back into presses, both
 * through kPresses. qt_key handles Return and Enter, Shift with Tab, and Ctrl+End before it
 * searches the table. KeyFilter looks only at KeyPress and ShortcutOverride events for widgets
 * inside windows marked with a dynamic property. It claims taken keys, so shortcuts never fire on
 * them, and prefixed runs the Ctrl+] text collection. Every other key that is not a bare modifier
 * is reported to the handler and then passes on to its widget.
 */
#include "platform/qt/qt_keys.h"

#include <array>

#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace vtl::platform::qt {

namespace {

constexpr char kLayerWindow[] = "vtlLayerWindow";

struct KeyPress {
    Key key;
    int qt_key;
    Qt::KeyboardModifiers mods;
};

// The keys of the form and the presses that make them.
constexpr std::array<KeyPress, 22> kPresses = {{
    {Key::Enter, Qt::Key_Return, Qt::NoModifier},    {Key::Tab, Qt::Key_Tab, Qt::NoModifier},
    {Key::ShiftTab, Qt::Key_Backtab, Qt::ShiftModifier}, {Key::Esc, Qt::Key_Escape, Qt::NoModifier},
    {Key::F1, Qt::Key_F1, Qt::NoModifier},           {Key::F2, Qt::Key_F2, Qt::NoModifier},
    {Key::F3, Qt::Key_F3, Qt::NoModifier},           {Key::F4, Qt::Key_F4, Qt::NoModifier},
    {Key::F5, Qt::Key_F5, Qt::NoModifier},           {Key::F6, Qt::Key_F6, Qt::NoModifier},
    {Key::F7, Qt::Key_F7, Qt::NoModifier},           {Key::F8, Qt::Key_F8, Qt::NoModifier},
    {Key::F9, Qt::Key_F9, Qt::NoModifier},           {Key::F10, Qt::Key_F10, Qt::NoModifier},
    {Key::F11, Qt::Key_F11, Qt::NoModifier},         {Key::Up, Qt::Key_Up, Qt::NoModifier},
    {Key::Down, Qt::Key_Down, Qt::NoModifier},       {Key::PageUp, Qt::Key_PageUp, Qt::NoModifier},
    {Key::PageDown, Qt::Key_PageDown, Qt::NoModifier}, {Key::CtrlEnd, Qt::Key_End, Qt::ControlModifier},
    {Key::Left, Qt::Key_Left, Qt::NoModifier},       {Key::Right, Qt::Key_Right, Qt::NoModifier},
}};

// Keys that only change what the next key means: nobody has pressed a key
// of the form yet.
bool modifier_only(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
            return true;
        default:
            return false;
    }
}

bool control_character(const QString& text) { return text.isEmpty() || text.at(0).unicode() < 0x20; }

}  // namespace

Key qt_key(const QKeyEvent& event) {
    // The keypad modifier is dropped, so keypad Enter and keypad arrows map as the main keys do.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Enter;
        case Qt::Key_Tab: return (mods & Qt::ShiftModifier) ? Key::ShiftTab : Key::Tab;
        case Qt::Key_Backtab: return Key::ShiftTab;
        // End without Control is Key::Other, so it is not taken and reaches the widget.
        case Qt::Key_End: return (mods & Qt::ControlModifier) ? Key::CtrlEnd : Key::Other;
        default: break;
    }
    for (const KeyPress& p : kPresses)
        if (p.qt_key == event.key() && p.key != Key::CtrlEnd) return p.key;
    return Key::Other;
}

// Left and Right are reported but left to the widget, so the caret still moves in an edit.
bool qt_key_taken(Key key) { return key != Key::Other && key != Key::Left && key != Key::Right; }

std::pair<int, Qt::KeyboardModifiers> qt_key_press(Key key) {
    for (const KeyPress& p : kPresses)
        if (p.key == key) return {p.qt_key, p.mods};
    // A key with no entry, such as Key::Other, gives Qt::Key_unknown with no modifiers.
    return {Qt::Key_unknown, Qt::NoModifier};
}

void qt_mark_layer_window(QWidget* window) { window->setProperty(kLayerWindow, true); }

bool qt_is_layer_window(const QWidget* window) {
    return window != nullptr && window->property(kLayerWindow).toBool();
}

bool KeyFilter::prefixed(QWidget* target, const QKeyEvent& key) {
    // Outside a collection only Ctrl+] matters: it starts an empty collection and is swallowed.
    if (!collecting_) {
        if (key.key() != Qt::Key_BracketRight || !(key.modifiers() & Qt::ControlModifier)) return false;
        collecting_ = true;
        collected_.clear();
        return true;
    }
    // A bare Shift or similar key during a collection is swallowed without ending it, so capitals
    // can be typed.
    if (modifier_only(key.key())) return true;
    // Empty text or a character below 0x20 (Enter, Esc, arrows) ends the collection and hands the
    // text over; that key is swallowed as well.
    if (control_character(key.text())) {
        collecting_ = false;
        if (texts_) texts_(target, collected_);
        return true;
    }
    collected_ += key.text();
    return true;
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Every other event type goes on unchanged.
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    // Key events reach the Qt window first and then its widget: the widget
    // is the one that counts.
    if (!watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    // Message boxes, menus and file dialogs are not marked, so their keys stay with Qt.
    if (!qt_is_layer_window(target->window())) return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const Key key = qt_key(*press);
    // While a collection runs, every key counts as taken, so typed characters never reach the
    // widget.
    const bool taken = qt_key_taken(key) || collecting_;
    if (type == QEvent::ShortcutOverride) {
        // Claiming the key keeps shortcuts from firing on it; the key press
        // that follows comes here.
        if (taken) event->accept();
        return taken;
    }
    // The prefix collection goes first; a key it swallows is not reported as a key.
    if (prefixed(target, *press)) return true;
    // A bare modifier is neither reported nor taken.
    if (modifier_only(press->key())) return false;
    if (keys_) keys_(target, key);
    // Keys that are not taken are reported first and then go on to the widget.
    return qt_key_taken(key);
}

}  // namespace vtl::platform::qt
