/*
 * Implements the layer's window frame and focus watcher. A frame reports its close box and its
 * activation to QtLayer under its WindowId, and keeps an optional menu bar placed over a top
 * viewport margin of the bar's height. The watcher reports each widget focus-in to the layer
 * together with Qt's focus reason.
 */
#include "platform/qt/qt_frame.h"

#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>

#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_layer.h"

namespace vtl::platform::qt {

LayerFrame::LayerFrame(QtLayer* layer, WindowId id) : layer_(layer), id_(id) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    qt_mark_layer_window(this);
}

void LayerFrame::set_menu_bar(QMenuBar* bar) {
    // The old bar is deleted before the new one is stored, so the frame owns at most one bar.
    delete menu_bar_;
    menu_bar_ = bar;
    // The margin pushes the scrolled client area below the bar; it is zero when the bar is
    // removed.
    setViewportMargins(0, menu_height(), 0, 0);
    if (menu_bar_ != nullptr) {
        menu_bar_->setGeometry(0, 0, width(), menu_height());
        menu_bar_->show();
    }
}

int LayerFrame::menu_height() const { return menu_bar_ != nullptr ? menu_bar_->sizeHint().height() : 0; }

void LayerFrame::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (menu_bar_ != nullptr) menu_bar_->setGeometry(0, 0, width(), menu_height());
}

void LayerFrame::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the frame; the layer decides what happens.
    event->ignore();
    layer_->on_close_box(id_);
}

void LayerFrame::changeEvent(QEvent* event) {
    // Only the change to active is reported, not the loss of activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) layer_->on_activated(id_);
    QScrollArea::changeEvent(event);
}

bool FocusWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        layer_->on_focus_in(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
    // Returning false lets the focus event go on to its widget.
    return false;
}

}  // namespace vtl::platform::qt
