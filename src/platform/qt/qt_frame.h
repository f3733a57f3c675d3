// The Qt widgets the layer builds its windows from: the frame of a window
// (a top-level scroll area over the client area, whose close box and
// activation go to the layer) and the watcher that tells the layer when the
// person moves the focus into a control.
#pragma once

#include <QCloseEvent>
#include <QFocusEvent>
#include <QScrollArea>

class QMenuBar;

#include "platform/window_layer.h"

namespace vtl::platform::qt {

class QtLayer;

// The property that carries a control's id on its widget.
inline constexpr char kControlId[] = "vtlControl";

inline QRect qt_rect(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

class LayerFrame final : public QScrollArea {
public:
    // A top-level window with no Qt parent: the screens decide when each
    // window goes, whatever order their owners go in.
    LayerFrame(QtLayer* layer, WindowId id);
    WindowId id() const { return id_; }
    // The menu bar above the client area (nullptr takes it away; the old
    // one is deleted). Its height is added to the frame's.
    void set_menu_bar(QMenuBar* bar);
    QMenuBar* menu_bar() const { return menu_bar_; }
    int menu_height() const;

protected:
    // The close box asks the window; only the screens close it.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QtLayer* layer_;
    WindowId id_;
    QMenuBar* menu_bar_ = nullptr;
};

class FocusWatcher final : public QObject {
public:
    explicit FocusWatcher(QtLayer* layer) : layer_(layer) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtLayer* layer_;
};

}  // namespace vtl::platform::qt
