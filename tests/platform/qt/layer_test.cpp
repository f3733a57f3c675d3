// The Qt layer's windows, loops, list view and modal helpers, on Qt's
// offscreen platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "platform/qt/qt_layer.h"
#include "platform/ui_session.h"
#include "qt_app.h"
#include "recording_events.h"

namespace {

using namespace vtl::platform;
using vtl::platform::qt::QtLayer;

// The list's id appears in the recorded "grid 3200 …" line the list view test expects.
constexpr ControlId kField = 2000;
constexpr ControlId kOk = 3100;
constexpr ControlId kList = 3200;

class QtLayerTest : public testing::Test {
protected:
    void SetUp() override {
        vtl::test::qt_test_app();
        layer = std::make_unique<QtLayer>();
        layer->set_events(&events);
    }
    // ui_session_stop runs after every test, including the tests that parsed a script.
    void TearDown() override { ui_session_stop(); }

    // Giving an owner makes the form modal. The edit's limit of 5 is what clips longer texts in
    // the code page test.
    WindowId open_form(WindowId owner = kNoWindow) {
        WindowDef def;
        def.title = "Ficha";
        def.owner = owner;
        def.modal = owner != kNoWindow;
        def.client = {-1, -1, 300, 120};
        const WindowId w = layer->create_window(def);
        ControlDef edit;
        edit.kind = ControlKind::Edit;
        edit.id = kField;
        edit.rect = {10, 10, 120, 24};
        edit.limit = 5;
        layer->create_control(w, edit);
        ControlDef ok;
        ok.kind = ControlKind::Button;
        ok.id = kOk;
        ok.text = "Ok";
        ok.rect = {10, 60, 60, 24};
        layer->create_control(w, ok);
        layer->show_window(w);
        layer->activate_window(w);
        layer->focus_control(w, kField);
        return w;
    }
    // parse must return false for the test to go on; the layer calls made later in the same test
    // read the script it parsed under the name "t.script".
    void script(const std::string& text) { ASSERT_FALSE(action_script().parse(text, "t.script")); }

    vtl::test::RecordingEvents events;
    std::unique_ptr<QtLayer> layer;
};

TEST_F(QtLayerTest, TextsCrossAsCodePage1252AndEditsKeepTheirLimit) {
    const WindowId w = open_form();
    layer->set_text(w, kField, "Contrase\xF1" "a");
    // "Contrase\xF1a" is nine code page 1252 bytes, and the limit of 5 keeps "Contr".
    EXPECT_EQ(layer->text(w, kField), "Contr");
    QTest::keyClick(layer->control_widget(w, kField), Qt::Key_Backspace);
    // A typed euro sign (a key QTest has no name for).
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf16(u"\u20AC"));
    QApplication::sendEvent(layer->control_widget(w, kField), &euro);
    // Backspace leaves "Cont", and the typed euro sign arrives as 0x80, its code page 1252 byte,
    // so text goes to Qt as Unicode and comes back as 1252.
    EXPECT_EQ(layer->text(w, kField), "Cont\x80");
    layer->set_title(w, "A\xF1o");
    EXPECT_EQ(layer->window_widget(w)->windowTitle(), QString::fromUtf16(u"A\u00F1o"));
    EXPECT_EQ(layer->title(w), "A\xF1o");
}

// Enabling a window does not touch its controls' own state: a control disabled while the window
// was off stays off after the window is turned back on.
TEST_F(QtLayerTest, AControlKeepsItsOwnStateUnderADisabledWindow) {
    const WindowId w = open_form();
    layer->enable_window(w, false);
    EXPECT_FALSE(layer->window_enabled(w));
    EXPECT_TRUE(layer->control_enabled(w, kField));
    layer->enable_control(w, kOk, false);
    layer->enable_window(w, true);
    EXPECT_FALSE(layer->control_enabled(w, kOk));
    EXPECT_FALSE(layer->control_widget(w, kOk)->isEnabled());
    EXPECT_TRUE(layer->control_enabled(w, kField));
}

TEST_F(QtLayerTest, ControlsStandAtTheScreensPixels) {
    const WindowId w = open_form();
    EXPECT_EQ(layer->control_widget(w, kField)->geometry(), QRect(10, 10, 120, 24));
    // The canvas is exactly the client size given to create_window, 300 by 120.
    EXPECT_EQ(layer->canvas(w)->size(), QSize(300, 120));
    layer->move_control(w, kField, {20, 30, 40, 24});
    EXPECT_EQ(layer->control_widget(w, kField)->geometry(), QRect(20, 30, 40, 24));
    // A form larger than the screen: the window shows what was placed and
    // the client area is larger by the excess.
    layer->set_scroll_range(w, 50, 70);
    // The range adds its two values to the canvas: 300 + 50 = 350 and 120 + 70 = 190.
    EXPECT_EQ(layer->canvas(w)->size(), QSize(350, 190));
    // Focusing a field beyond the visible part scrolls to it.
    ControlDef far;
    far.kind = ControlKind::Edit;
    far.id = kField + 1;
    far.rect = {300, 160, 40, 24};
    ASSERT_TRUE(layer->create_control(w, far));
    layer->focus_control(w, kField + 1);
    // The visible part in canvas coordinates: the negated canvas position is the scroll offset,
    // and the size is the viewport of the QScrollArea that serves as the window widget.
    const QRect seen(-layer->canvas(w)->pos(), static_cast<QScrollArea*>(layer->window_widget(w))->viewport()->size());
    EXPECT_TRUE(seen.contains(QRect(300, 160, 40, 24))) << seen.x() << "," << seen.y();
}

TEST_F(QtLayerTest, ADropDownShowsTheEntryChosenAndLeavesTheFocusInTheField) {
    const WindowId w = open_form();
    ControlDef def;
    def.kind = ControlKind::DropDown;
    def.id = kField + 50;
    def.rect = {10, 40, 120, 24};
    def.items = {"Albar\xE1n", "Factura", "Pedido"};
    ASSERT_TRUE(layer->create_control(w, def));
    auto* combo = qobject_cast<QComboBox*>(layer->control_widget(w, def.id));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    // With no selection set, the drop-down reads -1.
    EXPECT_EQ(layer->selection(w, def.id), -1);
    layer->set_selection(w, def.id, 0);
    EXPECT_EQ(layer->text(w, def.id), "Albar\xE1n");
    EXPECT_EQ(combo->currentText(), QString::fromUtf16(u"Albar\u00E1n"));
    // A click on it chooses there and the field keeps the keyboard.
    QTest::mouseClick(combo, Qt::LeftButton);
    // The click opens the popup, and hidePopup closes it before the index is set in code, so the
    // selection follows while the edit keeps focus.
    combo->hidePopup();
    combo->setCurrentIndex(2);
    EXPECT_EQ(layer->selection(w, def.id), 2);
    EXPECT_EQ(layer->focused_control(w), kField);
}

TEST_F(QtLayerTest, ListViewIsAFullRowGridOfBlackOnLightBlue) {
    const WindowId w = open_form();
    ControlDef def;
    def.kind = ControlKind::ListView;
    def.id = kList;
    def.rect = {10, 90, 280, 200};
    def.columns = {{"C\xF3" "digo", 80, Align::Left}, {"Importe", 100, Align::Right}};
    ASSERT_TRUE(layer->create_control(w, def));
    auto* table = qobject_cast<QTableWidget*>(layer->control_widget(w, kList));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(table->showGrid());
    // The list view is light blue (224, 224, 255) under black text, set through the table's
    // palette.
    EXPECT_EQ(table->palette().color(QPalette::Base), QColor(224, 224, 255));
    EXPECT_EQ(table->palette().color(QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QString::fromUtf16(u"C\u00F3digo"));

    const std::vector<std::vector<std::string>> rows = {{"A1", "10,00"}, {"B\xF1", "2,50"}};
    layer->list_set_rows(w, kList, rows);
    EXPECT_EQ(layer->list_row_count(w, kList), 2);
    EXPECT_EQ(layer->list_cell(w, kList, 1, 0), "B\xF1");
    // A right-aligned column's cells carry AlignRight, and the column keeps the width it was
    // given.
    EXPECT_TRUE(table->item(0, 1)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(layer->list_column_width(w, kList, 1), 100);
    layer->set_selection(w, kList, 1);
    EXPECT_EQ(layer->selection(w, kList), 1);

    // The second row's rectangle, in the client area, is where a click on
    // it lands.
    // Header and rows are as high as the font's characters (21 pixels).
    const PixelRect r = layer->list_row_rect(w, kList, 1);
    EXPECT_EQ(r.height, 21);
    EXPECT_EQ(r.y - layer->list_row_rect(w, kList, 0).y, 21);
    // The list starts at y 90; the header and row 0 are 21 pixels each, so row 1 cannot start
    // above 90 + 42 = 132.
    EXPECT_GE(r.y, 90 + 2 * 21);
    // The point, 5 pixels in and halfway down the row, is given in canvas coordinates and mapped
    // into the table's viewport, where the click is delivered.
    const QPoint inside = table->viewport()->mapFrom(layer->canvas(w), QPoint(r.x + 5, r.y + r.height / 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    // The click must record "grid 3200 1 1" as the last line.
    EXPECT_EQ(events.lines.back(), "grid 3200 1 1");
}

// Each wait is a loop of its own: a modal form opened while another waits
// ends first, and then the outer wait goes on until its window goes.
TEST_F(QtLayerTest, NestedWaitsEndInsideOut) {
    const WindowId outer = open_form();
    WindowId inner = kNoWindow;
    std::vector<std::string> order;
    // The screens' side: Ok and the close box end their form; F2 in the
    // outer form opens the inner one and waits on it.
    events.on_command = [&](WindowId w, int) { layer->destroy_window(w); };
    events.on_close = [&](WindowId w) { layer->destroy_window(w); };
    events.on_key = [&](WindowId w, ControlId, int) {
        if (w != outer) return;
        inner = open_form(outer);
        // A zero-delay timer fires only once an event loop runs, so this click happens inside the
        // inner run_until below.
        QTimer::singleShot(0, [&] { QTest::mouseClick(layer->control_widget(inner, kOk), Qt::LeftButton); });
        layer->run_until(inner, [&] { return layer->window_exists(inner); });
        order.push_back("inner");
        // The outer close is queued, so it runs in the outer loop after this handler returns, and
        // on_close then destroys the outer form.
        QTimer::singleShot(0, [&] { layer->window_widget(outer)->close(); });
    };
    // The F2 press is queued to fire once the outer loop has started.
    QTimer::singleShot(0, [&] { QTest::keyClick(layer->control_widget(outer, kField), Qt::Key_F2); });
    layer->run_until(outer, [&] { return layer->window_exists(outer); });
    order.push_back("outer");
    // The inner wait ends first, and the outer one only after the outer form is gone.
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_FALSE(layer->window_exists(inner));
    EXPECT_FALSE(layer->window_exists(outer));
}

TEST_F(QtLayerTest, WithAScriptAWindowThatIgnoresItsCloseIsDestroyed) {
    script("type abc\nkey Tab\n");
    const WindowId w = open_form();
    events.lines.clear();
    // The recorder never destroys on close, so the script's run ends with the layer sending close
    // and then destroying the window itself, which ends run_until.
    layer->run_until(w, [&] { return layer->window_exists(w); });
    EXPECT_FALSE(layer->window_exists(w));
    // "type abc" leaves no line here; the Tab report comes first, then the close, then the
    // destruction.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"key " + std::to_string(w) + " 2000 9 1",
                                                      "close " + std::to_string(w),
                                                      "destroyed " + std::to_string(w)}));
}

TEST_F(QtLayerTest, ScriptedBoxesListsAndDialogsShowNothing) {
    script("answer S\npick 2\nfile /srv/a\xC3\xB1o.pdf\n");
    // "answer S" gives Yes to a Yes/No box, and "pick 2" gives 2 from the list.
    EXPECT_EQ(layer->message_box("\xBF" "Seguro?", "Aviso", BoxButtons::YesNo, BoxIcon::Warning), BoxAnswer::Yes);
    const std::vector<std::string> items = {"uno", "dos"};
    EXPECT_EQ(layer->select_list(kNoWindow, "Font", items), 2);
    // The UTF-8 path comes back with ñ as the 1252 byte 0xF1 and every '/' turned into '\'.
    EXPECT_EQ(layer->file_dialog(kNoWindow, FileDialog::Open, "Abrir", "", ""), std::optional<std::string>("\\srv\\a\xF1o.pdf"));
    // The script is spent: a box now answers as one not shown.
    EXPECT_EQ(layer->message_box("Otra", "Aviso", BoxButtons::Ok, BoxIcon::None), BoxAnswer::NotShown);
    // No scripted answer showed a widget: nothing modal is left open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Presses a button of the modal widget Qt shows next.
void answer_next_modal(const std::function<void(QWidget*)>& act) {
    // Queued for the next turn of the event loop; by then the modal call below is running its own
    // loop, so activeModalWidget is its widget. If nothing modal is shown, act is not called.
    QTimer::singleShot(0, [act] {
        if (QWidget* modal = QApplication::activeModalWidget()) act(modal);
    });
}

TEST_F(QtLayerTest, MessageBoxAnswersWithTheButtonPressed) {
    answer_next_modal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box != nullptr) box->button(QMessageBox::No)->click();
    });
    // Pressing No on a Yes/No/Cancel box answers BoxAnswer::No.
    EXPECT_EQ(layer->message_box("\xBF" "Borrar?", "Aviso", BoxButtons::YesNoCancel, BoxIcon::Warning),
              BoxAnswer::No);
}

TEST_F(QtLayerTest, SelectionListAnswersThePositionChosen) {
    answer_next_modal([](QWidget* w) {
        auto* list = w->findChild<QListWidget*>();
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Return);
    });
    const std::vector<std::string> items = {"24;12;;Lucida Console", "21;11;BOLD;Courier", "16;8;;Terminal"};
    // Row 2 of three gives 3, so the answer counts from 1, and Esc gives 0.
    EXPECT_EQ(layer->select_list(kNoWindow, "Font", items), 3);
    answer_next_modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(layer->select_list(kNoWindow, "Font", items), 0);
}

TEST_F(QtLayerTest, PopupMenuAnswersThePickedItemsId) {
    const WindowId w = open_form();
    // The entry with id 0 and no text becomes a separator, the middle one of three actions.
    const std::vector<MenuItem> items = {{1601, "Insertar l\xEDnea"}, {0, ""}, {1602, "Borrar l\xEDnea"}};
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        const QList<QAction*> actions = menu->actions();
        EXPECT_EQ(actions.size(), 3);
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_EQ(actions[2]->text(), QString::fromUtf16(u"Borrar l\u00EDnea"));
        menu->setActiveAction(actions[2]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The active action is the third, so its id 1602 is the answer.
    EXPECT_EQ(layer->popup_menu(w, items, {10, 10, 120, 24}), 1602);
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) menu->close();
    });
    // A menu closed without a pick answers 0.
    EXPECT_EQ(layer->popup_menu(w, items, {10, 10, 120, 24}), 0);
}

TEST_F(QtLayerTest, ChosenFileArrivesAsARuntimePathInCodePage1252) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vtl-qt-dialog";
    std::filesystem::create_directories(dir);
    // The name is built as Unicode so the dialog gets a real ñ; the answer must carry it as the
    // 1252 byte.
    const QString chosen = QString::fromStdString(dir.string()) + QString::fromUtf16(u"/a\u00F1o.pdf");
    answer_next_modal([chosen](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (dialog == nullptr) return;
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<std::string> got = layer->file_dialog(kNoWindow, FileDialog::Save, "Guardar", "", "PDF|*.pdf");
    std::string expected = dir.string() + "/a\xF1o.pdf";
    // Every '/' in the whole path is replaced, the temporary folder's part included, to match the
    // runtime form of the answer.
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(got, std::optional<std::string>(expected));
    std::filesystem::remove_all(dir);
}

// Long work pumps: what the person did meanwhile is served, and Esc or the
// close box asks the work to stop.
TEST_F(QtLayerTest, PumpingServesTheWindowAndReportsAStopRequest) {
    const WindowId w = open_form();
    events.lines.clear();
    QCoreApplication::postEvent(layer->control_widget(w, kField),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // The posted Esc is handled during the pump and recorded as a key line; pump answers false
    // because a stop was asked.
    EXPECT_FALSE(layer->pump());
    EXPECT_EQ(events.lines, std::vector<std::string>{"key " + std::to_string(w) + " 2000 3 21"});
    // Asked once: the next pump lets the work go on.
    EXPECT_TRUE(layer->pump());
    // Esc asked the work to stop but did not close the window.
    EXPECT_TRUE(layer->window_exists(w));
}

TEST_F(QtLayerTest, ShotIsTheClientAreaOfTheWindow) {
    const WindowId w = open_form();
    const std::string path = (std::filesystem::temp_directory_path() / "vtl-qt-shot.png").string();
    ASSERT_TRUE(layer->write_shot(w, path));
    const QImage image(QString::fromStdString(path));
    // The picture is the client area only, 300 by 120.
    EXPECT_EQ(image.size(), QSize(300, 120));
    std::filesystem::remove(path);
}

}  // namespace

namespace {

using namespace vtl::platform;
using vtl::platform::qt::QtLayer;

class QtMenuBarTest : public testing::Test {
protected:
    void SetUp() override {
        vtl::test::qt_test_app();
        layer = std::make_unique<QtLayer>();
        layer->set_events(&events);
        WindowDef def;
        // A window of WindowKind::Mant, which the menu bar tests attach a bar to.
        def.kind = WindowKind::Mant;
        def.title = "Principal";
        def.client = {-1, -1, 400, 200};
        main = layer->create_window(def);
    }

    // A plain item carries its id with no children; a popup has id 0 and holds the entries shown
    // under it.
    static MenuNode item(const char* text, int id) { return MenuNode{text, id, false, {}}; }
    static MenuNode popup(const char* text, std::vector<MenuNode> entries) {
        return MenuNode{text, 0, true, std::move(entries)};
    }

    vtl::test::RecordingEvents events;
    std::unique_ptr<QtLayer> layer;
    WindowId main = kNoWindow;
};

TEST_F(QtMenuBarTest, TheBarShowsTitlesLabelsAndMnemonicsAndAnItemSendsItsId) {
    // "Art\xEDculos" is code page 1252: it must show as one accented letter.
    const std::vector<MenuNode> bar = {
        popup("&Ficheros", {item("&Clientes", 1500), item("&Art\xED" "culos", 1501),
                            popup("&Listados", {item("&Todos", 1502)})}),
        popup("&Vac\xEDo", {}),
        item("&Salir", 1503),
    };
    ASSERT_TRUE(layer->set_menu_bar(main, bar));
    QMenuBar* menu_bar = layer->menu_bar(main);
    ASSERT_NE(menu_bar, nullptr);
    const QList<QAction*> top = menu_bar->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), QString::fromUtf8("&Ficheros"));
    // The 1252 byte 0xED reaches Qt as the UTF-8 pair C3 AD, one accented letter.
    EXPECT_EQ(top[1]->text(), QString::fromUtf8("&Vac\xC3\xADo"));
    // An empty popup still becomes a top-level action, with an empty menu.
    EXPECT_TRUE(top[1]->menu()->actions().isEmpty());
    // A top-level plain item keeps its id in the action's data.
    EXPECT_EQ(top[2]->data().toInt(), 1503);
    const QList<QAction*> files = top[0]->menu()->actions();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[1]->text(), QString::fromUtf8("&Art\xC3\xAD" "culos"));
    EXPECT_EQ(files[1]->data().toInt(), 1501);
    // Qt reads "&" as the mnemonic mark, as the runtime's menus write it.
    EXPECT_EQ(QKeySequence::mnemonic(files[1]->text()), QKeySequence(Qt::ALT | Qt::Key_A));
    const QAction* all = files[2]->menu()->actions().front();
    EXPECT_EQ(all->data().toInt(), 1502);
    files[1]->trigger();
    // Triggering an item sends its id to the screens as a command.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"command 1501"}));
}

TEST_F(QtMenuBarTest, TheClientAreaKeepsItsSizeBelowTheBar) {
    layer->set_menu_bar(main, std::vector<MenuNode>{popup("&Ayuda", {item("&Acerca de", 1500)})});
    EXPECT_EQ(layer->canvas(main)->size(), QSize(400, 200));
    // The bar makes the window taller, while the canvas keeps the client size.
    EXPECT_GT(layer->window_widget(main)->height(), 200);
    layer->set_menu_bar(main, {});
    EXPECT_EQ(layer->menu_bar(main), nullptr);
    // An empty list removes the bar, and the window goes back to the client height.
    EXPECT_EQ(layer->window_widget(main)->height(), 200);
}

TEST_F(QtMenuBarTest, AnImageIsDrawnFromBmpBytesAndRefusedWhenUnreadable) {
    // The smallest BMP: one red pixel.
    std::string bmp = "BM";
    auto put = [&bmp](std::uint32_t v, int bytes) {
        // put writes v's low byte first, across the given number of bytes.
        for (int i = 0; i < bytes; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(58, 4), put(0, 4), put(54, 4), put(40, 4), put(1, 4), put(1, 4), put(1, 2), put(24, 2);
    put(0, 4), put(4, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    bmp += std::string("\x00\x00\xFF\x00", 4);
    ControlDef image;
    image.kind = ControlKind::Image;
    image.id = 1000;
    image.rect = {3, 3, 394, 194};
    image.image_data = bmp;
    EXPECT_TRUE(layer->create_control(main, image));
    image.id = 1001;
    image.image_data = "not a picture";
    // Bytes that are no readable picture make create_control fail.
    EXPECT_FALSE(layer->create_control(main, image));
    image.image_data.clear();
    image.image = "\\no\\such\\logo_partner.bmp";
    // With no bytes, the image is read from the path, and a file that cannot be opened makes
    // create_control fail as well.
    EXPECT_FALSE(layer->create_control(main, image));
}

}  // namespace
