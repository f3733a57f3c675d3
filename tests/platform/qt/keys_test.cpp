// The keys of the runtime's forms reach the layer before Qt's focus chain,
// default button and reject handling.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/qt/qt_keys.h"
#include "qt_app.h"

namespace {

using namespace vtl::platform::qt;

struct Press {
    QWidget* target;
    int index;
};

// A dialog of the layer with three edits and a default button, and the
// filter on the application recording what it is handed.
class QtKeys : public testing::Test {
protected:
    void SetUp() override {
        vtl::test::qt_test_app();
        dialog = std::make_unique<QDialog>();
        qt_mark_layer_window(dialog.get());
        for (int i = 0; i < 3; ++i) {
            edits[i] = new QLineEdit(dialog.get());
            edits[i]->setGeometry(10, 10 + 30 * i, 100, 24);
        }
        ok = new QPushButton("Ok", dialog.get());
        ok->setGeometry(10, 100, 60, 24);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++ok_clicks; });
        filter = std::make_unique<KeyFilter>([this](QWidget* t, int i) { presses.push_back({t, i}); });
        qApp->installEventFilter(filter.get());
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        edits[1]->setFocus();
    }
    void TearDown() override { qApp->removeEventFilter(filter.get()); }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* edits[3] = {};
    QPushButton* ok = nullptr;
    std::unique_ptr<KeyFilter> filter;
    std::vector<Press> presses;
    int ok_clicks = 0;
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int index;
};

TEST_F(QtKeys, EachKeyOfTheTableArrivesWithItsIndexAndGoesNoFurther) {
    const KeyCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 0},  {Qt::Key_Enter, Qt::KeypadModifier, 0},
        {Qt::Key_Tab, Qt::NoModifier, 9},     {Qt::Key_Backtab, Qt::ShiftModifier, 8},
        {Qt::Key_Escape, Qt::NoModifier, 3},  {Qt::Key_F1, Qt::NoModifier, 11},
        {Qt::Key_F2, Qt::NoModifier, 12},     {Qt::Key_F3, Qt::NoModifier, 13},
        {Qt::Key_F4, Qt::NoModifier, 14},     {Qt::Key_F5, Qt::NoModifier, 15},
        {Qt::Key_F6, Qt::NoModifier, 16},     {Qt::Key_F7, Qt::NoModifier, 17},
        {Qt::Key_F8, Qt::NoModifier, 18},     {Qt::Key_F9, Qt::NoModifier, 19},
        {Qt::Key_F10, Qt::NoModifier, 20},    {Qt::Key_F11, Qt::NoModifier, 21},
        {Qt::Key_Up, Qt::NoModifier, 22},     {Qt::Key_PageUp, Qt::NoModifier, 23},
        {Qt::Key_Down, Qt::NoModifier, 28},   {Qt::Key_PageDown, Qt::NoModifier, 29},
        {Qt::Key_End, Qt::ControlModifier, 32},
    };
    for (const KeyCase& c : cases) {
        presses.clear();
        QTest::keyClick(edits[1], c.key, c.mods);
        SCOPED_TRACE(c.index);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].index, c.index);
        EXPECT_EQ(presses[0].target, edits[1]);
        // Qt did nothing with it: the focus stayed, no button fired, the
        // dialog is still open.
        EXPECT_EQ(QApplication::focusWidget(), edits[1]);
        EXPECT_EQ(ok_clicks, 0);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), 0);
    }
}

TEST_F(QtKeys, OtherKeysAreReportedAndStillTyped) {
    QTest::keyClicks(edits[1], "ab");
    QTest::keyClick(edits[1], Qt::Key_Left);
    QTest::keyClick(edits[1], Qt::Key_End);
    EXPECT_EQ(edits[1]->text(), "ab");
    ASSERT_EQ(presses.size(), 4u);
    for (const Press& p : presses) EXPECT_EQ(p.index, key_index::kOther);
}

TEST_F(QtKeys, WindowsOutsideTheLayerKeepQtsKeys) {
    QDialog other;
    auto* button = new QPushButton("Ok", &other);
    button->setDefault(true);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(presses.empty());
}

}  // namespace
