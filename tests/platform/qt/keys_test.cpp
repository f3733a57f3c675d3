// The keys of the runtime's forms reach the layer before Qt's focus chain,
// default button and reject handling.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/key_actions.h"
#include "platform/qt/qt_keys.h"
#include "platform/qt/qt_layer.h"
#include "qt_app.h"
#include "recording_events.h"

namespace {

using namespace vtl::platform;
using vtl::platform::qt::QtLayer;

// The three edits take consecutive ids from this one (2000, 2001, 2002); the recorder prints the
// first as 2000, and field(n) maps the 1-based n onto them.
constexpr ControlId kField1 = 2000;
// The Ok button's id; a click on it is expected to be recorded as "command 3100".
constexpr ControlId kOk = 3100;

// A form of three edits and an Ok button on a Qt layer, the first edit
// focused, with a recorder in place of the screens.
class QtKeys : public testing::Test {
protected:
    void SetUp() override {
        vtl::test::qt_test_app();
        // Each test gets a fresh layer, and the recorder is set before any window exists, so
        // everything the layer reports reaches it.
        layer = std::make_unique<QtLayer>();
        layer->set_events(&events);
        WindowDef def;
        def.title = "Prueba";
        def.client = {-1, -1, 400, 200};
        window = layer->create_window(def);
        // The edits are stacked 30 pixels apart, each limited to 10 characters.
        for (int i = 0; i < 3; ++i) {
            ControlDef edit;
            edit.kind = ControlKind::Edit;
            edit.id = kField1 + i;
            edit.rect = {10, 10 + 30 * i, 120, 24};
            edit.limit = 10;
            // An ASSERT in SetUp ends SetUp only, but gtest then skips the test body after that
            // fatal failure.
            ASSERT_TRUE(layer->create_control(window, edit));
        }
        ControlDef ok;
        ok.kind = ControlKind::Button;
        ok.id = kOk;
        ok.text = "Ok";
        ok.rect = {10, 110, 60, 24};
        ASSERT_TRUE(layer->create_control(window, ok));
        // Showing, activating and focusing make field(1) Qt's focus widget, which the key checks
        // compare against.
        layer->show_window(window);
        layer->activate_window(window);
        layer->focus_control(window, kField1);
        // Drops whatever building, showing and focusing the form recorded, so each test counts
        // only the lines its own input causes.
        events.lines.clear();
    }

    QWidget* field(int n) { return layer->control_widget(window, kField1 + n - 1); }

    vtl::test::RecordingEvents events;
    std::unique_ptr<QtLayer> layer;
    WindowId window = kNoWindow;
};

TEST_F(QtKeys, EachKeyOfTheTableArrivesWithItsIndexAndActionAndGoesNoFurther) {
    const Key keys[] = {Key::Enter, Key::Tab,  Key::ShiftTab, Key::Esc,    Key::F1,       Key::F2,
                        Key::F3,    Key::F4,   Key::F5,       Key::F6,     Key::F7,       Key::F8,
                        Key::F9,    Key::F10,  Key::F11,      Key::Up,     Key::PageUp,   Key::Down,
                        Key::PageDown, Key::CtrlEnd};
    // Both keymaps are tried, and the expected action is taken from key_action(index, keymap)
    // rather than written out, so the test follows the table.
    for (const int keymap : {0, 1}) {
        layer->set_keymap(keymap);
        for (const Key key : keys) {
            events.lines.clear();
            // qt_key_press gives the Qt key code and modifiers for a runtime key, so ShiftTab and
            // CtrlEnd arrive with their modifiers held.
            const auto [code, mods] = qt::qt_key_press(key);
            QTest::keyClick(field(1), static_cast<Qt::Key>(code), mods);
            SCOPED_TRACE(std::string(key_name(key)));
            const int index = key_index_of(key);
            // Exactly one line per key: any extra line, such as a focus change or a command, fails
            // the assert and stops the loop at that key.
            ASSERT_EQ(events.lines, std::vector<std::string>{"key " + std::to_string(window) + " 2000 " +
                                                             std::to_string(index) + " " +
                                                             std::to_string(key_action(index, keymap))});
            // Qt did nothing with it: the focus stayed, no button was
            // pressed, the window is still open.
            EXPECT_EQ(QApplication::focusWidget(), field(1));
            EXPECT_TRUE(layer->window_widget(window)->isVisible());
        }
    }
}

TEST_F(QtKeys, EnterInAFieldPressesNoButtonAndEscClosesNothing) {
    QTest::keyClick(field(1), Qt::Key_Return);
    // Return and keypad Enter are sent separately, since Qt tells them apart by key code and the
    // keypad modifier.
    QTest::keyClick(field(1), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(field(1), Qt::Key_Escape);
    for (const std::string& line : events.lines) {
        EXPECT_EQ(line.find("command"), std::string::npos) << line;
        EXPECT_EQ(line.find("close"), std::string::npos) << line;
    }
    // Three presses, three lines, none a command or a close: the key reports are all that
    // happened.
    EXPECT_EQ(events.lines.size(), 3u);
    EXPECT_TRUE(layer->window_exists(window));
    EXPECT_TRUE(layer->window_widget(window)->isVisible());
}

TEST_F(QtKeys, TheHandlerDecidesWhereTabGoes) {
    // A form that walks its fields backwards on "next field".
    events.on_key = [this](WindowId w, ControlId c, int action_code) {
        // Replaces the recorder's handling of keys: on the next-field action it moves focus to the
        // previous id, stopping at the first edit.
        if (action_code == action::kNextField && c > kField1) layer->focus_control(w, c - 1);
    };
    // Starting at the third edit, a backward move must land on the second; had Qt also moved focus
    // forward, both checks below would fail.
    layer->focus_control(window, kField1 + 2);
    QTest::keyClick(field(3), Qt::Key_Tab);
    EXPECT_EQ(layer->focused_control(window), kField1 + 1);
    EXPECT_EQ(QApplication::focusWidget(), field(2));
}

TEST_F(QtKeys, OtherKeysAreReportedAndStillTyped) {
    QTest::keyClicks(field(1), "ab");
    QTest::keyClick(field(1), Qt::Key_Left);
    QTest::keyClick(field(1), Qt::Key_End);
    EXPECT_EQ(layer->text(window, kField1), "ab");
    // 'a', 'b', Left and End give four lines with the same index and action, while the edit still
    // takes them; Left and End only move the cursor, so the text stays "ab".
    ASSERT_EQ(events.lines.size(), 4u);
    for (const std::string& line : events.lines) EXPECT_EQ(line, "key " + std::to_string(window) + " 2000 4 0");
}

TEST_F(QtKeys, TextAfterTheCtrlBracketPrefixArrivesInOnePiece) {
    QTest::keyClick(field(1), Qt::Key_BracketRight, Qt::ControlModifier);
    QTest::keyClicks(field(1), "A7");
    QTest::keyClick(field(1), Qt::Key_Return);
    // Ctrl+] followed by "A7" and Return gives one "prefixed" line and no key lines, and the edit
    // stays empty, so the prefixed characters are not typed into the field.
    EXPECT_EQ(events.lines, std::vector<std::string>{"prefixed 2000 A7"});
    EXPECT_EQ(layer->text(window, kField1), "");
}

TEST_F(QtKeys, FocusTakenByTheWindowSystemChangesNoField) {
    // Focus coming back after the window was deactivated or a popup closed.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::OtherFocusReason}) {
        // The focus events are sent straight to the widgets, so only their reason differs from a
        // real focus change.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(field(1), &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(field(2), &in);
    }
    // No reason in the list records a line or moves the field the layer holds as focused.
    EXPECT_TRUE(events.lines.empty());
    EXPECT_EQ(layer->focused_control(window), kField1);
    // A click into another field is the person's own move.
    QFocusEvent click(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(field(2), &click);
    // The mouse reason is reported as an out for the old field followed by an in for the new one.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"out 2000", "in 2001"}));
}

TEST_F(QtKeys, ButtonsAndTheCloseBoxReachTheScreensAsCommandsAndCloses) {
    QTest::mouseClick(layer->control_widget(window, kOk), Qt::LeftButton);
    // close() reports a close, but the recorder destroys nothing, so the window stays visible
    // afterwards.
    layer->window_widget(window)->close();
    EXPECT_EQ(events.lines, (std::vector<std::string>{"command 3100", "close " + std::to_string(window)}));
    // The click left the focus in its field; only the screens close a
    // window.
    EXPECT_EQ(layer->focused_control(window), kField1);
    EXPECT_TRUE(layer->window_widget(window)->isVisible());
}

// A dialog that is no window of the layer keeps Qt's keys.
TEST(QtKeyFilter, WindowsOutsideTheLayerKeepQtsKeys) {
    vtl::test::qt_test_app();
    int reported = 0;
    // The callback counts the keys the filter takes for itself; the second argument is given as
    // nullptr.
    qt::KeyFilter filter([&reported](QWidget*, Key) { ++reported; }, nullptr);
    // Installed on the whole application, it sees every key event, and it is removed before the
    // checks so no later event reaches it.
    qApp->installEventFilter(&filter);
    QDialog other;
    auto* button = new QPushButton("Ok", &other);
    button->setDefault(true);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.show();
    // Return on a dialog the layer has not marked reaches Qt's default button: one click, no
    // report.
    QTest::keyClick(&other, Qt::Key_Return);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reported, 0);
}

// A dialog of the layer with a default button: Enter and Esc are the
// form's, not the dialog's.
TEST(QtKeyFilter, MarkedDialogKeepsItsDefaultButtonAndRejectQuiet) {
    vtl::test::qt_test_app();
    std::vector<Key> reported;
    qt::KeyFilter filter([&reported](QWidget*, Key k) { reported.push_back(k); }, nullptr);
    qApp->installEventFilter(&filter);
    QDialog dialog;
    // Marking the dialog as a layer window is what makes the filter take Enter and Esc from it.
    qt::qt_mark_layer_window(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* button = new QPushButton("Ok", &dialog);
    button->setDefault(true);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    dialog.show();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    qApp->removeEventFilter(&filter);
    // The button was not clicked and the dialog is still shown; the filter reported both keys, in
    // the order they were pressed.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(reported, (std::vector<Key>{Key::Enter, Key::Esc}));
}

}  // namespace
