#include "platform/qt/qt_keys.h"

#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace vtl::platform::qt {

namespace {

constexpr char kLayerWindow[] = "vtlLayerWindow";
constexpr int kFunctionKeys = 11;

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

}  // namespace

int qt_key_index(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const int k = key.key();
    if (k >= Qt::Key_F1 && k < Qt::Key_F1 + kFunctionKeys) return key_index::kF1 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return key_index::kEnter;
        case Qt::Key_Tab:
            return (mods & Qt::ShiftModifier) ? key_index::kShiftTab : key_index::kTab;
        case Qt::Key_Backtab:
            return key_index::kShiftTab;
        case Qt::Key_Escape:
            return key_index::kEsc;
        case Qt::Key_Up:
            return key_index::kUp;
        case Qt::Key_Down:
            return key_index::kDown;
        case Qt::Key_PageUp:
            return key_index::kPageUp;
        case Qt::Key_PageDown:
            return key_index::kPageDown;
        case Qt::Key_End:
            return (mods & Qt::ControlModifier) ? key_index::kCtrlEnd : key_index::kOther;
        default:
            return key_index::kOther;
    }
}

bool qt_key_taken(const QKeyEvent& key) { return qt_key_index(key) != key_index::kOther; }

void qt_mark_layer_window(QWidget* window) { window->setProperty(kLayerWindow, true); }

bool qt_is_layer_window(const QWidget* window) {
    return window != nullptr && window->property(kLayerWindow).toBool();
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    // Key events reach the Qt window first and then its widget: the widget
    // is the one that counts.
    if (!watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    if (!qt_is_layer_window(target->window())) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool taken = qt_key_taken(*key);
    if (type == QEvent::ShortcutOverride) {
        // Claiming the key keeps shortcuts from firing on it; the key press
        // that follows comes here.
        if (taken) event->accept();
        return taken;
    }
    if (handler_ && !modifier_only(key->key())) handler_(target, qt_key_index(*key));
    return taken;
}

}  // namespace vtl::platform::qt
