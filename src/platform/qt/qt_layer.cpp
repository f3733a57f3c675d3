#include "platform/qt/qt_layer.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include "platform/action_script.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_frame.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_text.h"
#include "platform/text_codec.h"
#include "platform/ui_session.h"

namespace vtl::platform::qt {

namespace {

// Long work pumps often; the window system is asked at most this often, so
// that pumping costs the work next to nothing.
constexpr qint64 kPumpIntervalMs = 40;

// Scrolling a form larger than the screen: two pixels per arrow step, one
// character cell per page step.
constexpr int kScrollStep = 2;


}  // namespace

QtLayer::QtLayer() {
    filter_ = std::make_unique<KeyFilter>([this](QWidget* target, Key key) { on_key(target, key); },
                                          [this](QWidget* target, const QString& text) { on_prefixed(target, text); });
    qApp->installEventFilter(filter_.get());
    focus_watcher_ = std::make_unique<FocusWatcher>(this);
    if (const char* shot = std::getenv("VENTALIO_SHOT"); shot != nullptr) shot_path_ = shot;
    do_set_font(font());
}

QtLayer::~QtLayer() {
    qApp->removeEventFilter(filter_.get());
    for (auto& [id, w] : windows_) delete w.frame;
}

// --- Lookups ---------------------------------------------------------------

QtWindow* QtLayer::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

const QtWindow* QtLayer::find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

QtControl* QtLayer::find(WindowId window, ControlId control) {
    QtWindow* w = find(window);
    if (w == nullptr) return nullptr;
    const auto it = w->controls.find(control);
    return it == w->controls.end() ? nullptr : &it->second;
}

const QtControl* QtLayer::find(WindowId window, ControlId control) const {
    const QtWindow* w = find(window);
    if (w == nullptr) return nullptr;
    const auto it = w->controls.find(control);
    return it == w->controls.end() ? nullptr : &it->second;
}

std::pair<WindowId, ControlId> QtLayer::owner_of(const QWidget* widget) const {
    const auto* frame = dynamic_cast<const LayerFrame*>(widget != nullptr ? widget->window() : nullptr);
    if (frame == nullptr || find(frame->id()) == nullptr) return {kNoWindow, kNoControl};
    // The control is the nearest widget carrying an id: a drop-down's edit
    // or a list view's viewport stands for its control.
    for (const QWidget* w = widget; w != nullptr && w != frame; w = w->parentWidget()) {
        const QVariant id = w->property(kControlId);
        if (id.isValid()) return {frame->id(), id.toInt()};
    }
    return {frame->id(), kNoControl};
}

QWidget* QtLayer::window_widget(WindowId window) const {
    const QtWindow* w = find(window);
    return w ? w->frame : nullptr;
}

QWidget* QtLayer::control_widget(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    return c ? c->widget : nullptr;
}

QWidget* QtLayer::canvas(WindowId window) const {
    const QtWindow* w = find(window);
    return w ? w->canvas : nullptr;
}

QMenuBar* QtLayer::menu_bar(WindowId window) const {
    const QtWindow* w = find(window);
    return w ? w->frame->menu_bar() : nullptr;
}

QWidget* QtLayer::dialog_parent(WindowId window) const {
    if (const QtWindow* w = find(window)) return w->frame;
    if (const QtWindow* w = find(active_)) return w->frame;
    return nullptr;
}

bool QtLayer::person_present() const { return !action_script().given(); }

// --- Windows ---------------------------------------------------------------

WindowId QtLayer::do_create_window(const WindowDef& def) {
    const WindowId id = next_id_++;
    QtWindow& w = windows_[id];
    w.def = def;
    w.frame = new LayerFrame(this, id);
    w.canvas = new QWidget;
    w.canvas->setFont(font_);
    w.canvas->resize(def.client.width, def.client.height);
    w.frame->setWidget(w.canvas);
    w.frame->horizontalScrollBar()->setSingleStep(kScrollStep);
    w.frame->verticalScrollBar()->setSingleStep(kScrollStep);
    w.frame->horizontalScrollBar()->setPageStep(font().width);
    w.frame->verticalScrollBar()->setPageStep(font().height);
    w.frame->setWindowTitle(qt_string(def.title));
    if (def.kind == WindowKind::Dialogx || def.kind == WindowKind::MantDlg || def.kind == WindowKind::Progress)
        w.frame->setWindowFlag(Qt::Dialog, true);
    do_place_window(id, def.client);
    return id;
}

void QtLayer::do_destroy_window(WindowId window) {
    QtWindow* w = find(window);
    if (w == nullptr) return;
    LayerFrame* frame = w->frame;
    windows_.erase(window);
    if (active_ == window) active_ = kNoWindow;
    std::erase_if(posted_, [window](const auto& p) { return p.first == window; });
    // The window may be going from inside one of its own widgets' events
    // (a click on its Ok button): Qt deletes it once that event is over.
    frame->hide();
    frame->deleteLater();
    settle();
}

void QtLayer::do_show_window(WindowId window) {
    QtWindow* w = find(window);
    if (w == nullptr) return;
    if (const QtWindow* owner = find(w->def.owner)) {
        w->frame->winId();
        if (w->frame->windowHandle() != nullptr) w->frame->windowHandle()->setTransientParent(owner->frame->windowHandle());
    }
    w->frame->show();
}

void QtLayer::do_set_title(WindowId window, std::string_view title) {
    if (QtWindow* w = find(window)) w->frame->setWindowTitle(qt_string(title));
}

std::string QtLayer::do_title(WindowId window) const {
    const QtWindow* w = find(window);
    return w ? qt_cp1252(w->frame->windowTitle()) : std::string();
}

void QtLayer::do_enable_window(WindowId window, bool enabled) {
    if (QtWindow* w = find(window)) w->frame->setEnabled(enabled);
}

bool QtLayer::do_window_enabled(WindowId window) const {
    const QtWindow* w = find(window);
    return w != nullptr && w->frame->isEnabled();
}

void QtLayer::do_activate_window(WindowId window) {
    QtWindow* w = find(window);
    if (w == nullptr || active_ == window) return;
    active_ = window;
    // Qt's offscreen platform has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->frame->raise();
    // Active for Qt at once (the keyboard goes to it now), and asked of the
    // window system.
    QApplication::setActiveWindow(w->frame);
    w->frame->activateWindow();
    deliver_activate(window);
}

void QtLayer::do_place_window(WindowId window, PixelRect client) {
    QtWindow* w = find(window);
    if (w == nullptr) return;
    w->def.client.width = client.width;
    w->def.client.height = client.height;
    w->canvas->resize(client.width, client.height);
    int x = client.x;
    int y = client.y;
    if (x == -1 || y == -1) {
        // Centred over the owner, or over the work area.
        const QtWindow* owner = find(w->def.owner);
        const QRect over = owner != nullptr ? owner->frame->geometry() : qt_rect(do_work_area());
        if (x == -1) x = over.x() + (over.width() - client.width) / 2;
        if (y == -1) y = over.y() + (over.height() - client.height) / 2;
    }
    w->def.client.x = x;
    w->def.client.y = y;
    w->frame->setGeometry(x, y, client.width, client.height + w->frame->menu_height());
}

namespace {

// Qt marks mnemonics with "&" as the runtime's menus do.
void fill_menu(QMenu* menu, std::span<const MenuNode> entries, const std::function<void(int)>& picked) {
    for (const MenuNode& e : entries) {
        if (e.popup) {
            fill_menu(menu->addMenu(qt_string(e.text)), e.entries, picked);
            continue;
        }
        if (e.text.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(qt_string(e.text));
        action->setData(e.id);
        const int id = e.id;
        QObject::connect(action, &QAction::triggered, action, [picked, id] { picked(id); });
    }
}

}  // namespace

bool QtLayer::do_set_menu_bar(WindowId window, std::span<const MenuNode> bar) {
    QtWindow* w = find(window);
    if (w == nullptr) return false;
    if (bar.empty()) {
        w->frame->set_menu_bar(nullptr);
    } else {
        auto* menu_bar = new QMenuBar(w->frame);
        // Qt's own menu bar on every platform, inside the window.
        menu_bar->setNativeMenuBar(false);
        const std::function<void(int)> picked = [this, window](int id) { on_command(window, id); };
        for (const MenuNode& e : bar) {
            if (e.popup) {
                fill_menu(menu_bar->addMenu(qt_string(e.text)), e.entries, picked);
            } else {
                QAction* action = menu_bar->addAction(qt_string(e.text));
                action->setData(e.id);
                const int id = e.id;
                QObject::connect(action, &QAction::triggered, action, [picked, id] { picked(id); });
            }
        }
        w->frame->set_menu_bar(menu_bar);
    }
    do_place_window(window, w->def.client);
    return true;
}

void QtLayer::do_set_scroll_range(WindowId window, int horizontal, int vertical) {
    QtWindow* w = find(window);
    if (w == nullptr) return;
    // The window shows what was placed; the client area beyond it is the
    // excess the scroll bars range over.
    w->canvas->resize(w->def.client.width + horizontal, w->def.client.height + vertical);
}

bool QtLayer::do_window_exists(WindowId window) const { return find(window) != nullptr; }

PixelRect QtLayer::do_work_area() const {
    // Qt's offscreen platform has no screen of its own (its 800 x 600 is a
    // placeholder): forms there are laid out as headless runs lay them.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return WindowLayer::do_work_area();
    const QRect r = screen->availableGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

// --- Events of the person ----------------------------------------------------

void QtLayer::on_key(QWidget* target, Key key) {
    const auto [window, control] = owner_of(target);
    if (window == kNoWindow) return;
    if (key == Key::Esc && pumping_ > 0) stop_asked_ = true;
    deliver_key(window, control, key);
    settle();
}

void QtLayer::on_prefixed(QWidget* target, const QString& text) {
    const auto [window, control] = owner_of(target);
    if (window == kNoWindow) return;
    deliver_prefixed_text(window, control, qt_cp1252(text));
    settle();
}

void QtLayer::on_focus_in(QWidget* target, int reason) {
    // Only the person moves the focus into a field: a click or a mnemonic.
    // Focus coming back after the window was deactivated or a popup
    // closed, or set by the layer itself, changes no field.
    if (!person_present()) return;
    if (reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason) return;
    const auto [window, control] = owner_of(target);
    QtWindow* w = find(window);
    if (w == nullptr || control == kNoControl || w->focus == control) return;
    const ControlId left = w->focus;
    w->focus = control;
    if (left != kNoControl) deliver_focus(window, left, false);
    w = find(window);
    if (w != nullptr && w->focus == control) deliver_focus(window, control, true);
    settle();
}

void QtLayer::on_close_box(WindowId window) {
    if (!person_present() || find(window) == nullptr) return;
    if (pumping_ > 0) stop_asked_ = true;
    deliver_close(window);
    settle();
}

void QtLayer::on_activated(WindowId window) {
    if (!person_present() || active_ == window || find(window) == nullptr) return;
    active_ = window;
    deliver_activate(window);
    settle();
}

void QtLayer::on_command(WindowId window, int id) {
    if (find(window) == nullptr) return;
    deliver_command(window, id);
    settle();
}

void QtLayer::on_grid(WindowId window, ControlId list_view, GridEvent event, int row) {
    if (find(window) == nullptr) return;
    deliver_grid(window, list_view, event, row);
    settle();
}

// --- The script as the keyboard ------------------------------------------------

void QtLayer::do_play_key(WindowId window, ControlId control, Key key) {
    QtWindow* w = find(window);
    if (w == nullptr) return;
    QWidget* target = w->canvas;
    if (const QtControl* c = find(window, control)) target = c->widget;
    const auto [code, mods] = qt_key_press(key);
    // The same path as a key of the keyboard: the application's filter
    // takes it before the widget.
    QKeyEvent press(QEvent::KeyPress, code, mods);
    QApplication::sendEvent(target, &press);
}

void QtLayer::do_play_type(WindowId window, ControlId control, std::string_view text) {
    const QtControl* c = find(window, control);
    if (c == nullptr || c->def.kind != ControlKind::Edit) return;
    // QLineEdit cuts the text to its limit as typing would.
    static_cast<QLineEdit*>(c->widget)->setText(qt_string(text));
}

// --- Loop ----------------------------------------------------------------------

void QtLayer::do_post_action(WindowId window, int action_code) {
    posted_.emplace_back(window, action_code);
    if (flush_scheduled_ || !person_present()) return;
    flush_scheduled_ = true;
    QTimer::singleShot(0, qApp, [this] {
        flush_scheduled_ = false;
        if (deliver_posted()) settle();
    });
}

bool QtLayer::deliver_posted() {
    bool any = false;
    while (!posted_.empty()) {
        const auto [window, code] = posted_.front();
        posted_.pop_front();
        deliver_action(window, code);
        any = true;
    }
    return any;
}

void QtLayer::settle() {
    if (waits_.empty()) return;
    const Wait& top = waits_.back();
    if (!(*top.waiting)() && top.loop != nullptr) top.loop->quit();
}

void QtLayer::shoot(WindowId window) {
    if (shot_path_.empty()) return;
    if (!write_shot(window, shot_path_))
        notice("ventalio: no se puede escribir la imagen " + utf8_to_cp1252(shot_path_));
}

bool QtLayer::write_shot(WindowId window, const std::string& path) const {
    const QtWindow* w = find(window);
    if (w == nullptr) return false;
    // A window with a menu bar is shown with it: bar and client area.
    QWidget* shown = w->frame->menu_bar() != nullptr ? static_cast<QWidget*>(w->frame) : w->canvas;
    return shown->grab().save(QString::fromStdString(path), "PNG");
}

void QtLayer::do_run_until(WindowId window, const std::function<bool()>& waiting) {
    QEventLoop loop;
    waits_.push_back(Wait{window, &waiting, &loop});
    while (waiting()) {
        if (deliver_posted()) continue;
        if (person_present()) {
            shoot(window);
            loop.exec();
            continue;
        }
        // The script plays the person: the window system gets to paint and
        // finish deletions first, then the next line is played.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!waiting()) break;
        if (deliver_posted()) continue;
        shoot(window);
        if (!play_script_line(window)) {
            close_unattended(window, waiting);
            deliver_posted();
            break;
        }
    }
    waits_.pop_back();
}

bool QtLayer::pump() {
    deliver_posted();
    if (since_pump_.isValid() && since_pump_.elapsed() < kPumpIntervalMs) return true;
    since_pump_.start();
    ++pumping_;
    QCoreApplication::processEvents();
    --pumping_;
    deliver_posted();
    const bool go_on = !stop_asked_;
    stop_asked_ = false;
    return go_on;
}

void QtLayer::notice(std::string_view text) {
    // Line breaks of the runtime are CR LF; the terminal wants LF.
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    std::string line = cp1252_to_utf8(lf);
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void QtLayer::do_set_font(const FontDef& font) {
    font_ = qt_fitted_font(font.face, font.height, font.width, font.weight >= 700);
}

}  // namespace vtl::platform::qt
