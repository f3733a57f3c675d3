// The modal helpers of the Qt backend: message boxes, popup menus, the
// selection list and the file and folder dialogs. Each runs Qt's own
// nested loop; none is reached while an action script is played, which
// answers for them.
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "platform/os_path.h"
#include "platform/qt/qt_frame.h"
#include "platform/qt/qt_layer.h"
#include "platform/qt/qt_text.h"

namespace vtl::platform::qt {

namespace {

// Texts of the runtime break lines with CR LF.
QString box_text(std::string_view cp1252) {
    QString text = qt_string(cp1252);
    // Line ends come as CR LF, and in a few catalogue texts as a tab, LF and
    // CR: each is one line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The tab, LF and CR sequence becomes LF and CR here; the next line drops that CR, so the
    // sequence gives one break, not two.
    text.replace(QStringLiteral("\t\n"), QStringLiteral("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

// Maps the runtime's button set to Qt's standard buttons; the return after the switch catches
// values outside the named cases.
QMessageBox::StandardButtons box_buttons(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::Ok: return QMessageBox::Ok;
        case BoxButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case BoxButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case BoxButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case BoxButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Error maps to Qt's Critical icon; an unnamed value gives no icon.
QMessageBox::Icon box_icon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::None: return QMessageBox::NoIcon;
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::Warning: return QMessageBox::Warning;
        case BoxIcon::Error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Any button value not listed, from exec or otherwise, counts as Cancel.
BoxAnswer box_answer(int pressed) {
    switch (pressed) {
        case QMessageBox::Ok: return BoxAnswer::Ok;
        case QMessageBox::Cancel: return BoxAnswer::Cancel;
        case QMessageBox::Yes: return BoxAnswer::Yes;
        case QMessageBox::No: return BoxAnswer::No;
        case QMessageBox::Retry: return BoxAnswer::Retry;
        default: return BoxAnswer::Cancel;
    }
}

// A filter as the runtime writes it, "Texto (*.txt)|*.txt|PDF|*.pdf", in
// the form Qt's dialogs take, "Texto (*.txt) (*.txt);;PDF (*.pdf)"; a plain
// pattern stays as it is.
QString dialog_filter(std::string_view cp1252) {
    // Trace: "Texto (*.txt)|*.txt|PDF|*.pdf" splits into four parts; the pairs (0,1) and (2,3)
    // give "Texto (*.txt) (*.txt)" and "PDF (*.pdf)", joined by ";;".
    const QStringList parts = qt_string(cp1252).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // An empty filter gives an empty QString; a single part is passed through as a plain pattern.
    if (parts.size() < 2) return parts.isEmpty() ? QString() : parts.front();
    QStringList out;
    // With an odd count the last description has no pattern and is dropped: three parts make one
    // pair.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Several patterns "*.txt;*.doc" become "*.txt *.doc", the separator Qt's filters use.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

// Resolves a runtime path to the operating system's path and decodes it as UTF-8 for Qt.
QString os_start(std::string_view runtime_path) {
    const std::string os = os_path_resolve(runtime_path);
    return QString::fromUtf8(os.data(), static_cast<qsizetype>(os.size()));
}

}  // namespace

BoxAnswer QtLayer::do_message_box(std::string_view text, std::string_view caption, BoxButtons buttons, BoxIcon icon,
                                  std::optional<BoxAnswer> scripted) {
    // A scripted answer returns at once: no box is built and no nested loop runs.
    if (scripted) return *scripted;
    QMessageBox box(box_icon(icon), qt_string(caption), box_text(text), box_buttons(buttons),
                    dialog_parent(kNoWindow));
    return box_answer(box.exec());
}

// Empty texts become separators and every other item carries its id as the action's data.
int QtLayer::do_popup_menu(WindowId window, std::span<const MenuItem> items, PixelRect at) {
    QMenu menu(dialog_parent(window));
    for (const MenuItem& item : items) {
        if (item.text.empty()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(qt_string(item.text));
        action->setData(item.id);
    }
    // By default the menu opens at the mouse; for a known window and a rectangle of positive width
    // it opens under that rectangle, mapped from canvas to screen coordinates.
    QPoint where = QCursor::pos();
    if (const QtWindow* w = find(window); w != nullptr && at.width > 0)
        where = w->canvas->mapToGlobal(QPoint(at.x, at.y + at.height));
    const QAction* chosen = menu.exec(where);
    // A dismissed menu gives 0, so an item with id 0 cannot be told apart from no choice.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

// Returns the 1-based index of the picked row, or 0 when cancelled or when the list is empty.
int QtLayer::do_select_list(WindowId owner, std::string_view title, std::span<const std::string> items) {
    // A plain modal list: double click or Enter picks, Esc cancels.
    constexpr int kWidth = 360;
    constexpr int kListHeight = 240;
    constexpr int kButtonWidth = 90;
    constexpr int kButtonHeight = 26;
    constexpr int kMargin = 8;
    QDialog dialog(dialog_parent(owner));
    dialog.setWindowTitle(qt_string(title));
    // Height 240 + 26 + 3 * 8 = 290: margins above the list, between list and buttons, and below
    // the buttons.
    dialog.setFixedSize(kWidth, kListHeight + kButtonHeight + 3 * kMargin);
    auto* list = new QListWidget(&dialog);
    list->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, kListHeight);
    list->setFont(font_);
    for (const std::string& item : items) list->addItem(qt_string(item));
    // The first row is preselected, so Enter on a non-empty list picks row 1.
    if (!items.empty()) list->setCurrentRow(0);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), &dialog);
    // x = 360 - 2 * 98 = 164, so Ok ends at 254, 8 pixels before Cancel at 262; both sit at y =
    // 256.
    ok->setGeometry(kWidth - 2 * (kButtonWidth + kMargin), kListHeight + 2 * kMargin, kButtonWidth, kButtonHeight);
    // The dialog is not a window of the layer, so Enter reaches Qt and fires this default button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), &dialog);
    cancel->setGeometry(kWidth - kButtonWidth - kMargin, kListHeight + 2 * kMargin, kButtonWidth, kButtonHeight);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // itemActivated fires on a double click or on Enter over an item and accepts directly.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // currentRow is -1 on an empty list, which also gives 0.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return 0;
    // Adding 1 keeps 0 free to mean cancelled.
    return list->currentRow() + 1;
}

std::optional<std::string> QtLayer::do_file_dialog(WindowId owner, FileDialog kind, std::string_view title,
                                                   std::string_view start, std::string_view filter) {
    QWidget* parent = dialog_parent(owner);
    const QString caption = qt_string(title);
    const QString from = os_start(start);
    QString chosen;
    switch (kind) {
        // Open and Save take the converted filter.
        case FileDialog::Open: chosen = QFileDialog::getOpenFileName(parent, caption, from, dialog_filter(filter)); break;
        case FileDialog::Save: chosen = QFileDialog::getSaveFileName(parent, caption, from, dialog_filter(filter)); break;
        // The folder dialog takes no filter, so the filter argument goes unused for folders.
        case FileDialog::Folder: chosen = QFileDialog::getExistingDirectory(parent, caption, from); break;
    }
    // An empty string is Qt's sign that the dialog was cancelled.
    if (chosen.isEmpty()) return std::nullopt;
    // The chosen path is converted back to the runtime's path form.
    return qt_runtime_path(chosen);
}

}  // namespace vtl::platform::qt
