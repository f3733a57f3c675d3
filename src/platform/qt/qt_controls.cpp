// The controls of the Qt backend: each kind of control as a Qt widget on
// the window's canvas, at the pixel rectangle the screens gave it.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include "platform/os_path.h"
#include "platform/qt/qt_frame.h"
#include "platform/qt/qt_layer.h"
#include "platform/qt/qt_text.h"

namespace vtl::platform::qt {

namespace {

// The list view's colours: black text on a light blue.
const QColor kListText(0, 0, 0);
// Set as the table's Base colour in make_list_view, while kListText is both the palette text and
// each cell's own foreground.
const QColor kListBackground(224, 224, 255);

// Every alignment is vertically centred; a value outside the three enumerators falls through the
// switch to left.
Qt::Alignment qt_align(Align align) {
    switch (align) {
        case Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
        case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
        case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Builds a read-only table that selects one whole row at a time, with one column per ListColumn at
// its title, alignment and width. It has no row-number header and reports right clicks as custom
// context-menu requests.
QTableWidget* make_list_view(const ControlDef& def, QWidget* parent, int row_height) {
    auto* table = new QTableWidget(0, static_cast<int>(def.columns.size()), parent);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(true);
    table->verticalHeader()->hide();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, kListBackground);
    palette.setColor(QPalette::Text, kListText);
    table->setPalette(palette);
    for (std::size_t i = 0; i < def.columns.size(); ++i) {
        const ListColumn& column = def.columns[i];
        auto* header = new QTableWidgetItem(qt_string(column.title));
        header->setTextAlignment(qt_align(column.align));
        table->setHorizontalHeaderItem(static_cast<int>(i), header);
        table->setColumnWidth(static_cast<int>(i), column.width);
    }
    // The header and each row as high as the font's characters, as the
    // line controls laid over a row are (each row is sized as it is added:
    // the style may reset the default size when the table is shown).
    table->verticalHeader()->setMinimumSectionSize(1);
    // With a minimum of 1 and fixed mode, setRowHeight in do_list_set_row can make rows smaller
    // than the style default, and the user cannot drag them.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setFixedHeight(row_height);
    return table;
}

// Images named by the screens are runtime paths.
QIcon image_of(const std::string& path) {
    // The path is found on disk without regard to case and passed to Qt as UTF-8; an unreadable
    // file gives a null pixmap.
    const std::string os = os_path_resolve(path);
    return QIcon(QPixmap(QString::fromUtf8(os.data(), static_cast<qsizetype>(os.size()))));
}

}  // namespace

// Makes the widget for one ControlDef on the window's canvas. Buttons and list views are wired to
// on_command and on_grid with the window and control ids captured by value. It returns nullptr for
// an Image that cannot be loaded or a kind not handled, which do_create_control treats as failure.
QWidget* QtLayer::make_control(QtWindow& w, const ControlDef& def) {
    QWidget* canvas = w.canvas;
    const WindowId window = w.frame->id();
    const ControlId id = def.id;
    switch (def.kind) {
        case ControlKind::Label: {
            // Plain text keeps characters such as < and & from being read as rich-text markup.
            auto* label = new QLabel(canvas);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(qt_align(def.align));
            label->setText(qt_string(def.text));
            return label;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(canvas);
            // A limit of 0 or less leaves Qt's default maximum length.
            if (def.limit > 0) edit->setMaxLength(def.limit);
            if (def.password) edit->setEchoMode(QLineEdit::Password);
            edit->setReadOnly(def.read_only);
            edit->setAlignment(qt_align(def.align));
            // The style keeps two pixels of its own on each side inside the
            // frame, enough to hide the letter of a one-cell field: they go.
            edit->setTextMargins(-2, 0, -2, 0);
            edit->setText(qt_string(def.text));
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(canvas);
            // Enter is the form's key: no button is pressed by it. A click
            // leaves the focus in its field, which the command then reads.
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setFocusPolicy(Qt::NoFocus);
            if (!def.image.empty()) {
                button->setIcon(image_of(def.image));
                // The icon is four pixels smaller each way than the button: a 24 by 20 button gets
                // a 20 by 16 icon.
                button->setIconSize(QSize(def.rect.width - 4, def.rect.height - 4));
            } else {
                button->setText(qt_string(def.text));
            }
            // With the button as the context object, the connection ends when the button is
            // deleted.
            QObject::connect(button, &QPushButton::clicked, button, [this, window, id] { on_command(window, id); });
            return button;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(qt_string(def.text), canvas);
            return box;
        }
        case ControlKind::DropDown: {
            auto* combo = new QComboBox(canvas);
            for (const std::string& item : def.items) combo->addItem(qt_string(item));
            // Index -1 leaves no item chosen, so currentText, which do_text reports, starts empty.
            combo->setCurrentIndex(-1);
            // A drop-down list stands by the field whose keys drive it: a
            // click opens it and chooses, the keyboard stays in the field.
            combo->setFocusPolicy(Qt::NoFocus);
            return combo;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(canvas);
            for (const std::string& item : def.items) list->addItem(qt_string(item));
            return list;
        }
        case ControlKind::ListView: {
            // The header takes the height of the current font's characters, the same value
            // do_create_control stores as row_height for the rows.
            QTableWidget* table = make_list_view(def, canvas, font().height);
            QObject::connect(table, &QTableWidget::cellClicked, table,
                             [this, window, id](int row, int) { on_grid(window, id, GridEvent::Click, row); });
            QObject::connect(table, &QTableWidget::cellDoubleClicked, table,
                             [this, window, id](int row, int) { on_grid(window, id, GridEvent::DoubleClick, row); });
            // rowAt gives -1 for a point below the last row, so a right click on empty space
            // reports row -1.
            QObject::connect(table, &QWidget::customContextMenuRequested, table, [this, window, id, table](QPoint at) {
                on_grid(window, id, GridEvent::RightClick, table->rowAt(at.y()));
            });
            return table;
        }
        case ControlKind::Image: {
            // A picture fitted into the control, its proportions kept,
            // smoothly scaled and centred; nothing when it cannot be read.
            QPixmap picture;
            if (!def.image_data.empty()) {
                // Embedded bytes are read as BMP and win over a file path when both are given.
                picture.loadFromData(reinterpret_cast<const uchar*>(def.image_data.data()),
                                     static_cast<uint>(def.image_data.size()), "BMP");
            } else if (!def.image.empty()) {
                const std::string os = os_path_resolve(def.image);
                picture.load(QString::fromUtf8(os.data(), static_cast<qsizetype>(os.size())));
            }
            if (picture.isNull()) return nullptr;
            auto* label = new QLabel(canvas);
            label->setAlignment(Qt::AlignCenter);
            // At least one pixel each way, so a zero or negative rectangle still gives a size to
            // scale to; for example 200x100 fitted into 50x50 becomes 50x25.
            const QSize room(std::max(1, def.rect.width), std::max(1, def.rect.height));
            if (picture.size() != room)
                picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            label->setPixmap(picture);
            return label;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(canvas);
            // Starts on a 0 to 100 scale until do_set_progress replaces the maximum.
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            return bar;
        }
    }
    return nullptr;
}

bool QtLayer::do_create_control(WindowId window, const ControlDef& def) {
    QtWindow* w = find(window);
    // Fails for an unknown window, the kNoControl id, or an id already used in that window.
    if (w == nullptr || def.id == kNoControl || w->controls.count(def.id) != 0) return false;
    QWidget* widget = make_control(*w, def);
    if (widget == nullptr) return false;
    // The id is stored on the widget itself, so a widget can be mapped back to its control.
    widget->setProperty(kControlId, def.id);
    // The font comes from the canvas: the one in force when the window was made.
    widget->setGeometry(qt_rect(def.rect));
    widget->installEventFilter(focus_watcher_.get());
    // The focus watcher also goes on every child widget that exists at this point, so focus events
    // from inside a compound widget pass through it too.
    for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(focus_watcher_.get());
    widget->show();
    // operator[] inserts the record, and the count check above ensures it is new.
    QtControl& c = w->controls[def.id];
    c.def = def;
    c.widget = widget;
    // row_height is fixed here; do_list_set_row sizes every later row of this list with it.
    c.row_height = font().height;
    return true;
}

void QtLayer::do_destroy_control(WindowId window, ControlId control) {
    QtWindow* w = find(window);
    if (w == nullptr) return;
    const auto it = w->controls.find(control);
    if (it == w->controls.end()) return;
    // The pointer is taken before erase. hide removes the widget from view at once, and
    // deleteLater frees it only once control returns to the event loop, so a destroy called from
    // one of its own signal handlers does not delete the sender during the signal.
    QWidget* widget = it->second.widget;
    w->controls.erase(it);
    // Focus on the removed control is dropped without any focus-lost event.
    if (w->focus == control) w->focus = kNoControl;
    widget->hide();
    widget->deleteLater();
}

void QtLayer::do_move_control(WindowId window, ControlId control, PixelRect rect) {
    if (QtControl* c = find(window, control)) {
        c->def.rect = rect;
        c->widget->setGeometry(qt_rect(rect));
    }
}

void QtLayer::do_show_control(WindowId window, ControlId control, bool shown) {
    if (QtControl* c = find(window, control)) c->widget->setVisible(shown);
}

void QtLayer::do_set_text(WindowId window, ControlId control, std::string_view text) {
    QtControl* c = find(window, control);
    if (c == nullptr) return;
    const QString q = qt_string(text);
    // Only kinds that show a text take it on the widget. Image buttons and the other kinds keep it
    // only in def.text, which do_text returns for every kind except labels, edits, check boxes and
    // drop-downs.
    switch (c->def.kind) {
        case ControlKind::Label: static_cast<QLabel*>(c->widget)->setText(q); break;
        case ControlKind::Edit: static_cast<QLineEdit*>(c->widget)->setText(q); break;
        case ControlKind::Button:
            if (c->def.image.empty()) static_cast<QPushButton*>(c->widget)->setText(q);
            break;
        case ControlKind::CheckBox: static_cast<QCheckBox*>(c->widget)->setText(q); break;
        default: break;
    }
    c->def.text = text;
}

std::string QtLayer::do_text(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    if (c == nullptr) return {};
    // Labels, edits and check boxes report what the widget shows now, such as an edit after
    // typing. A drop-down reports its chosen item, or empty text when none is chosen.
    switch (c->def.kind) {
        case ControlKind::Label: return qt_cp1252(static_cast<QLabel*>(c->widget)->text());
        case ControlKind::Edit: return qt_cp1252(static_cast<QLineEdit*>(c->widget)->text());
        case ControlKind::CheckBox: return qt_cp1252(static_cast<QCheckBox*>(c->widget)->text());
        case ControlKind::DropDown: return qt_cp1252(static_cast<QComboBox*>(c->widget)->currentText());
        default: return c->def.text;
    }
}

void QtLayer::do_enable_control(WindowId window, ControlId control, bool enabled) {
    if (QtControl* c = find(window, control)) c->widget->setEnabled(enabled);
}

// The control's own state: a control of a window disabled under a modal
// one is still enabled in itself.
bool QtLayer::do_control_enabled(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    // WA_ForceDisabled is set only by disabling this widget itself, whereas isEnabled would also
    // be false under a disabled parent.
    return c != nullptr && !c->widget->testAttribute(Qt::WA_ForceDisabled);
}

bool QtLayer::do_control_exists(WindowId window, ControlId control) const { return find(window, control) != nullptr; }

void QtLayer::do_focus_control(WindowId window, ControlId control) {
    QtWindow* w = find(window);
    // Focusing the control that already has focus, or one not in the window, does nothing and
    // sends no events.
    if (w == nullptr || w->focus == control || w->controls.count(control) == 0) return;
    const ControlId left = w->focus;
    // The layer's record changes before Qt's focus and before any event, so the handlers called
    // below already see the new control as focused.
    w->focus = control;
    QWidget* widget = w->controls[control].widget;
    // Qt's own focus event for this carries a reason the layer does not
    // report: the events below are the ones that count.
    widget->setFocus(Qt::OtherFocusReason);
    // An edit gains focus with all its text selected, so typing replaces the value.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    // A form larger than the screen scrolls to the field.
    w->frame->ensureWidgetVisible(widget);
    if (left != kNoControl) deliver_focus(window, left, false);
    // The handler of the focus lost may have moved it again.
    w = find(window);
    if (w != nullptr && w->focus == control) deliver_focus(window, control, true);
}

ControlId QtLayer::do_focused_control(WindowId window) const {
    const QtWindow* w = find(window);
    return w ? w->focus : kNoControl;
}

void QtLayer::do_set_checked(WindowId window, ControlId control, bool checked) {
    QtControl* c = find(window, control);
    if (c == nullptr) return;
    if (auto* box = qobject_cast<QCheckBox*>(c->widget)) box->setChecked(checked);
}

bool QtLayer::do_checked(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    const auto* box = c != nullptr ? qobject_cast<QCheckBox*>(c->widget) : nullptr;
    return box != nullptr && box->isChecked();
}

void QtLayer::do_set_selection(WindowId window, ControlId control, int index) {
    QtControl* c = find(window, control);
    if (c == nullptr) return;
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        // On a drop-down, -1 clears the choice; on a list view, a negative index clears both the
        // selection and the current cell; a list box takes the row as given.
        combo->setCurrentIndex(index);
    } else if (auto* table = qobject_cast<QTableWidget*>(c->widget)) {
        if (index < 0) {
            table->clearSelection();
            table->setCurrentCell(-1, -1);
        } else {
            table->selectRow(index);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        list->setCurrentRow(index);
    }
}

int QtLayer::do_selection(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    if (c == nullptr) return -1;
    if (const auto* combo = qobject_cast<const QComboBox*>(c->widget)) return combo->currentIndex();
    if (const auto* table = qobject_cast<const QTableWidget*>(c->widget)) {
        const QList<QTableWidgetItem*> chosen = table->selectedItems();
        // selectedItems lists only cells that hold an item, so a selected row whose cells were
        // never set reports -1.
        return chosen.isEmpty() ? -1 : chosen.front()->row();
    }
    if (const auto* list = qobject_cast<const QListWidget*>(c->widget)) return list->currentRow();
    return -1;
}

void QtLayer::do_set_items(WindowId window, ControlId control, std::span<const std::string> items) {
    QtControl* c = find(window, control);
    if (c == nullptr) return;
    // The items are stored even for kinds that show none, and a drop-down's choice is reset to
    // none, as at creation.
    c->def.items.assign(items.begin(), items.end());
    if (auto* combo = qobject_cast<QComboBox*>(c->widget)) {
        combo->clear();
        for (const std::string& item : items) combo->addItem(qt_string(item));
        combo->setCurrentIndex(-1);
    } else if (auto* list = qobject_cast<QListWidget*>(c->widget)) {
        list->clear();
        for (const std::string& item : items) list->addItem(qt_string(item));
    }
}

void QtLayer::do_set_progress(WindowId window, ControlId control, int position, int range) {
    QtControl* c = find(window, control);
    if (c == nullptr) return;
    if (auto* bar = qobject_cast<QProgressBar*>(c->widget)) {
        // range is the maximum: position 30 with range 60 shows the bar half full.
        bar->setRange(0, range);
        bar->setValue(position);
    }
}

int QtLayer::do_progress(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    const auto* bar = c != nullptr ? qobject_cast<const QProgressBar*>(c->widget) : nullptr;
    return bar != nullptr ? bar->value() : 0;
}

void QtLayer::do_list_set_rows(WindowId window, ControlId control, std::span<const std::vector<std::string>> rows) {
    QtControl* c = find(window, control);
    auto* table = c != nullptr ? qobject_cast<QTableWidget*>(c->widget) : nullptr;
    if (table == nullptr) return;
    // clearContents deletes the items but keeps the headers. Each row is then filled through
    // do_list_set_row, so its height and alignment match a row added singly.
    table->clearContents();
    table->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) do_list_set_row(window, control, static_cast<int>(r), rows[r]);
}

void QtLayer::do_list_set_row(WindowId window, ControlId control, int row, std::span<const std::string> cells) {
    QtControl* c = find(window, control);
    auto* table = c != nullptr ? qobject_cast<QTableWidget*>(c->widget) : nullptr;
    if (table == nullptr || row < 0) return;
    // A row past the end grows the table: row 5 in a three-row table makes six rows, with rows 3
    // and 4 left empty.
    if (row >= table->rowCount()) table->setRowCount(row + 1);
    table->setRowHeight(row, c->row_height);
    // Cells beyond the defined columns are dropped, and columns given no cell keep what they held.
    for (std::size_t col = 0; col < cells.size() && col < c->def.columns.size(); ++col) {
        auto* item = new QTableWidgetItem(qt_string(cells[col]));
        item->setTextAlignment(qt_align(c->def.columns[col].align));
        item->setForeground(kListText);
        table->setItem(row, static_cast<int>(col), item);
    }
}

int QtLayer::do_list_row_count(WindowId window, ControlId control) const {
    const QtControl* c = find(window, control);
    const auto* table = c != nullptr ? qobject_cast<const QTableWidget*>(c->widget) : nullptr;
    return table != nullptr ? table->rowCount() : 0;
}

std::string QtLayer::do_list_cell(WindowId window, ControlId control, int row, int column) const {
    const QtControl* c = find(window, control);
    const auto* table = c != nullptr ? qobject_cast<const QTableWidget*>(c->widget) : nullptr;
    if (table == nullptr) return {};
    const QTableWidgetItem* item = table->item(row, column);
    // A row or column out of range, or a cell never set, gives empty text.
    return item != nullptr ? qt_cp1252(item->text()) : std::string();
}

PixelRect QtLayer::do_list_row_rect(WindowId window, ControlId control, int row) const {
    const QtWindow* w = find(window);
    const QtControl* c = find(window, control);
    const auto* table = c != nullptr ? qobject_cast<const QTableWidget*>(c->widget) : nullptr;
    if (table == nullptr) return {};
    // Where the row stands in the viewport, taken to the canvas.
    const int top = table->rowViewportPosition(row);
    const int height = table->rowHeight(row);
    // rowViewportPosition is relative to the scrolled viewport; mapping it to the canvas places
    // line controls laid over the row. The width is the viewport's, not the sum of the columns.
    const QPoint at = table->viewport()->mapTo(w->canvas, QPoint(0, top));
    return {at.x(), at.y(), table->viewport()->width(), height};
}

int QtLayer::do_list_column_width(WindowId window, ControlId control, int column) const {
    const QtControl* c = find(window, control);
    const auto* table = c != nullptr ? qobject_cast<const QTableWidget*>(c->widget) : nullptr;
    // This is the width as it stands now, including any change the user made by dragging the
    // header; it is 0 when the control is not a list view.
    return table != nullptr ? table->columnWidth(column) : 0;
}

}  // namespace vtl::platform::qt
