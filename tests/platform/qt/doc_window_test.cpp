// The delivery-note window of the test shop on the Qt layer (offscreen):
// the lines of a note fill the grid, the line's input controls stand
// exactly over the current row's cells and follow it from row to row, and
// the toolbar enables per mode what the document allows. Under a virtual X
// display the bundled shop's note with three lines is written to a
// picture (docs/images/albaran.png is one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/shop_fixture.h"
#include "data/update_rules.h"
#include "platform/os_path.h"
#include "platform/qt/qt_layer.h"
#include "platform/ui_session.h"
#include "qt_app.h"
#include "screens/dispatch.h"
#include "screens/doc_window.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/screen_def.h"
#include "screens/window_stack.h"
#include "shell_shots.h"

namespace {

using namespace vtl;
using platform::ControlId;

// The ALBARAN screen's controls: its fields from 2000 in FD$ order, the
// grid, and the toolbar's buttons.
constexpr ControlId kNumber = 2000;
constexpr ControlId kCustomer = 2001;
constexpr ControlId kArticle = 2002;  // first of the line's four fields
constexpr int kLineFields = 4;
constexpr ControlId kGrid = 3200;
constexpr ControlId kCancel = 3001, kFind = 3007, kSave = 3008, kInsert = 3009, kDeleteLine = 3010,
                    kImport = 3014, kDeleteDoc = 3016, kPrint = 3017;

class QtDocWindow : public test::ShopTest {
protected:
    void SetUp() override {
        test::qt_test_app();
        ShopTest::SetUp();
        data::field_operands_install();
        layer_ = std::make_unique<platform::qt::QtLayer>();
        platform::window_layer_install(layer_.get());
        screens::screens_events_install();
        screens::win_reset();
        screens::fonts_clear();
        screens::font_register(24, 12, 0, "Lucida Console");
        screens::geom_set_default(80, 24);
        screens::keymap_set(0);
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath,
                                core::strval_of(platform::runtime_path_from_os(dir.path()))),
                  0);
        ASSERT_EQ(screens::lnman_open("ALBARAN", screens::kDocMenuOptions, &state_), 0) << error_text();
        window_ = screens::screen_state_at(state_)->window;
    }
    void TearDown() override {
        if (screens::screen_state_at(state_) != nullptr) screens::doc_window_close(state_);
        screens::win_reset();
        layer_->set_events(nullptr);
        platform::window_layer_install(nullptr);
        layer_.reset();
        platform::ui_session_stop();
        data::rel_unload(0);
        data::field_operands_remove();
        ShopTest::TearDown();
    }

    QWidget* widget(ControlId id) const { return layer_->control_widget(window_, id); }
    QTableWidget* grid() const { return qobject_cast<QTableWidget*>(widget(kGrid)); }
    // Typing and keys reach the widgets as a person's would.
    void type(ControlId id, const char* text) const { qobject_cast<QLineEdit*>(widget(id))->setText(text); }
    void key(ControlId id, Qt::Key k) const { QTest::keyClick(widget(id), k); }
    ControlId focused() const { return layer_->focused_control(window_); }

    // Finds note 000100 (four lines) and goes to its first line.
    void open_note() const {
        type(kNumber, "000100");
        key(kNumber, Qt::Key_Return);
        key(kCustomer, Qt::Key_Tab);
        ASSERT_EQ(focused(), kArticle);
    }

    // Where a widget stands on the window's client area.
    QRect on_canvas(QWidget* w) const {
        return QRect(w->mapTo(layer_->canvas(window_), QPoint(0, 0)), w->size());
    }

    std::unique_ptr<platform::qt::QtLayer> layer_;
    int state_ = -1;
    platform::WindowId window_ = platform::kNoWindow;
};

TEST_F(QtDocWindow, TheNotesLinesFillTheGrid) {
    QTableWidget* table = grid();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), kLineFields);
    EXPECT_EQ(table->rowCount(), 0);
    open_note();
    ASSERT_EQ(table->rowCount(), 4);
    const char* const articles[] = {"A001", "A002", "B010", "C100"};
    for (int row = 0; row < 4; ++row) {
        ASSERT_NE(table->item(row, 0), nullptr) << row;
        EXPECT_EQ(table->item(row, 0)->text().trimmed().toStdString(), articles[row]) << row;
    }
    EXPECT_EQ(table->item(1, 1)->text().trimmed().toStdString(), "2");
    // Numbers read as the line's controls show them: C100's price is
    // stored "6.5" and shown with its type's two decimals.
    EXPECT_EQ(table->item(3, 2)->text().trimmed().toStdString(), "6.50");
}

TEST_F(QtDocWindow, TheLineControlsLieOverTheCurrentRowAndFollowIt) {
    open_note();
    QTableWidget* table = grid();
    ASSERT_NE(table, nullptr);
    for (int row : {0, 1, 2}) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(table->currentRow(), row);
        const QRect cells = QRect(table->viewport()->mapTo(layer_->canvas(window_),
                                                           QPoint(0, table->rowViewportPosition(row))),
                                  QSize(table->viewport()->width(), table->rowHeight(row)));
        int x = cells.x();
        for (int i = 0; i < kLineFields; ++i) {
            QWidget* edit = widget(kArticle + i);
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isVisible());
            const QRect at = on_canvas(edit);
            EXPECT_EQ(at, QRect(x, cells.y(), table->columnWidth(i), table->rowHeight(row))) << "column " << i;
            x += table->columnWidth(i);
        }
        // The controls show that row's texts.
        EXPECT_EQ(qobject_cast<QLineEdit*>(widget(kArticle))->text().trimmed(), table->item(row, 0)->text().trimmed());
        key(kArticle, Qt::Key_Down);
    }
}

TEST_F(QtDocWindow, TheToolbarEnablesWhatEachModeAllows) {
    struct Mode {
        const char* name;
        bool cancel, find, save, insert, delete_line, import, delete_doc, print;
    };
    // The test shop's ALBARAN has no FASTFIND$, LOAD_IMPORT$ or DOC$: find,
    // import and print stay off in every mode.
    const Mode search = {"search", true, false, false, false, false, false, false, false};
    const Mode header = {"header", true, false, true, false, false, false, true, false};
    const Mode lines = {"lines", true, false, true, true, true, false, true, false};
    const auto expect_mode = [this](const Mode& m) {
        SCOPED_TRACE(m.name);
        const std::pair<ControlId, bool> buttons[] = {
            {kCancel, m.cancel}, {kFind, m.find},         {kSave, m.save},           {kInsert, m.insert},
            {kDeleteLine, m.delete_line}, {kImport, m.import}, {kDeleteDoc, m.delete_doc}, {kPrint, m.print}};
        for (const auto& [id, enabled] : buttons) {
            QWidget* button = widget(id);
            ASSERT_NE(qobject_cast<QAbstractButton*>(button), nullptr) << id;
            EXPECT_EQ(button->isEnabled(), enabled) << id;
        }
    };
    EXPECT_EQ(qobject_cast<QAbstractButton*>(widget(kCancel))->text().toStdString(), "Cancelar");
    EXPECT_EQ(qobject_cast<QAbstractButton*>(widget(kPrint))->text().toStdString(), "Modo Impr.");
    expect_mode(search);
    type(kNumber, "000100");
    key(kNumber, Qt::Key_Return);
    ASSERT_EQ(focused(), kCustomer);
    expect_mode(header);
    key(kCustomer, Qt::Key_Tab);
    ASSERT_EQ(focused(), kArticle);
    expect_mode(lines);
    // Esc leaves the unchanged note: search again.
    key(kArticle, Qt::Key_Escape);
    ASSERT_EQ(focused(), kNumber);
    expect_mode(search);
}

// A new note in the bundled shop with three lines typed in (nothing saved),
// written by the Qt layer under a virtual display: the picture is the
// window's client area with its toolbar, and what it showed at that moment
// (the transcript) is the header, three rows, the total and the buttons.
TEST(QtDocWindowShot, UnderAVirtualDisplayANoteWithThreeLinesIsWrittenToAPicture) {
    if (!test::command_installed("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vtl-qt-doc-shot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(std::filesystem::path(VENTALIO_SOURCE_DIR) / "apps" / "ventalio", dir,
                          std::filesystem::copy_options::recursive);
    std::ofstream(dir / "s.script") << "type 000003\nkey Enter\ntype 000001\nkey Tab\nkey Tab\n"
                                       "type TORN-0001\nkey Tab\ntype 10\nkey Tab\nkey Tab\n"
                                       "type CAFE-0250\nkey Tab\ntype 2\nkey Tab\nkey Tab\n"
                                       "type LIB-00012\nkey Tab\ntype 1\nkey Up\n";
    const test::ShellRun r = test::shell_run(
        dir.string(),
        "xvfb-run -a -s '-screen 0 1280x1024x24' env VENTALIO_UI=qt VENTALIO_SCRIPT=s.script "
        "VENTALIO_TRANSCRIPT=t.txt VENTALIO_SHOT=albaran.png '" +
            std::string(VENTALIO_BIN_DIR) + "/ventalio' \"/RUN:'LnManMain ALBARAN'\"",
        "2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    const QImage shot((dir / "albaran.png").string().c_str());
    // 96 columns of 12 pixels (eight buttons of the widest caption,
    // "Anular Lin.", and a cell); 21 rows, the toolbar's and the blank one
    // below the status row, 24 pixels each.
    EXPECT_EQ(shot.width(), 96 * 12);
    EXPECT_EQ(shot.height(), (21 + 2) * 24);
    const std::string t = test::file_bytes((dir / "t.txt").string());
    const std::size_t last_rows = t.rfind("rows 1 3200 ");
    ASSERT_NE(last_rows, std::string::npos) << t;
    EXPECT_EQ(t.compare(last_rows, 14, "rows 1 3200 3\n"), 0) << t.substr(last_rows);
    for (const char* shown : {"text 1 2002 \"Ferreter\xC3\xAD" "a L\xC3\xB3pez S.L.\"", "\"LIB-00012\" \"1\" \"6,50\"",
                              "text 1 2008 \"52,90\"", "button 0,1 0x1 \"Cancelar\"", "\"Modo Impr.\""})
        EXPECT_NE(t.find(shown), std::string::npos) << shown << "\n" << t;
    std::filesystem::remove_all(dir);
}

}  // namespace
