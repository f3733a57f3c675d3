// The window layer's shared pieces: keys to key indexes and actions, the
// action script, the transcript, and the headless backend playing a script.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/action_script.h"
#include "platform/context.h"
#include "platform/headless.h"
#include "platform/key_actions.h"
#include "platform/transcript.h"
#include "platform/ui_session.h"
#include "temp_folder.h"

namespace vtl::platform {
namespace {

// The check after the key table pins maint::kMde's code at 25 + (15 << 8) = 3865, one part in the
// low byte and one above bit 8.
constexpr int maint_action(int a) { return action_code(action::kMaintenance, a); }

// Keys that share an index share its class and actions too: Left and Other both map to index 4,
// which has class 0 and no actions.
TEST(KeyActions, EachKeyHasItsIndexClassAndActions) {
    struct Row {
        Key key;
        int index;
        int klass;
        int map0;
        int map1;
    };
    // klass is compared as bit flags. map0 and map1 are the actions under keymaps 0 and 1; only
    // F3, F4 and F11 differ between them, and F4 has no action in keymap 1.
    const Row rows[] = {
        {Key::Enter, 0, 0x02, 1, 1},
        {Key::Tab, 9, 0x02, 1, 1},
        {Key::ShiftTab, 8, 0x04, 2, 2},
        {Key::Esc, 3, 0x20, 21, 21},
        {Key::F1, 11, 0x01, 19, 19},
        {Key::F2, 12, 0x01, 20, 20},
        {Key::F3, 13, 0x01, maint_action(maint::kBls), maint_action(maint::kMde)},
        {Key::F4, 14, 0x01, maint_action(maint::kNls), 0},
        {Key::F5, 15, 0x01, maint_action(maint::kPrn), maint_action(maint::kPrn)},
        {Key::F6, 16, 0x01, maint_action(maint::kFnd), maint_action(maint::kFnd)},
        {Key::F7, 17, 0x01, maint_action(maint::kImp), maint_action(maint::kImp)},
        {Key::F8, 18, 0x01, maint_action(maint::kDel), maint_action(maint::kDel)},
        {Key::F9, 19, 0x01, maint_action(maint::kIns), maint_action(maint::kIns)},
        {Key::F10, 20, 0x01, maint_action(maint::kDde), maint_action(maint::kDde)},
        {Key::F11, 21, 0x01, maint_action(maint::kDde), maint_action(maint::kMde)},
        {Key::Up, 22, 0x0C, 32, 32},
        {Key::PageUp, 23, 0x14, maint_action(maint::kPrv), maint_action(maint::kPrv)},
        {Key::Down, 28, 0x0A, 31, 31},
        {Key::PageDown, 29, 0x12, maint_action(maint::kNxt), maint_action(maint::kNxt)},
        {Key::CtrlEnd, 32, 0x40, 22, 22},
        {Key::Left, 4, 0, 0, 0},
        {Key::Other, 4, 0, 0, 0},
        {Key::Code239, 6, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const int index = key_index_of(r.key);
        EXPECT_EQ(index, r.index) << key_name(r.key);
        EXPECT_EQ(key_class_of(index), r.klass) << key_name(r.key);
        EXPECT_EQ(key_action(index, 0), r.map0) << key_name(r.key);
        EXPECT_EQ(key_action(index, 1), r.map1) << key_name(r.key);
        // The name a key prints must read back as the same key, so scripts can use those names.
        EXPECT_EQ(key_by_name(key_name(r.key)), r.key);
    }
    EXPECT_EQ(maint_action(maint::kMde), 25 + (15 << 8));
}

// The text mixes CRLF, a blank line, a lone CR and a trailing Ctrl-Z. Typed text arrives converted
// from UTF-8 to code page 1252 (ñ to 0xF1, € to 0x80), file paths have "/" turned into "\", and a
// bare "file" gives empty text.
TEST(ActionScript, ReadsEveryKindOfLine) {
    ActionScript s;
    const std::string text =
        "# a comment\r\nkey Shift+Tab\r\n\r\ntype Contrase\xC3\xB1" "a \xE2\x82\xAC\nclick 3100\rmenu 1502\n"
        "answer S\nanswer cancel\npick 2\nfile /srv/a\xC3\xB1o.pdf\nfile\n\x1A";
    ASSERT_FALSE(s.parse(text, "demo.script"));
    std::vector<ScriptLine> lines;
    // peek shows the current line without consuming it, take moves past it, and peek returns null
    // once the lines are used up.
    while (const ScriptLine* l = s.peek()) {
        lines.push_back(*l);
        s.take();
    }
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0].key, Key::ShiftTab);
    EXPECT_EQ(lines[0].line, 2);
    EXPECT_EQ(lines[1].text, "Contrase\xF1" "a \x80");
    EXPECT_EQ(lines[1].line, 4);
    EXPECT_EQ(lines[2].verb, ScriptVerb::Click);
    EXPECT_EQ(lines[2].number, 3100);
    EXPECT_EQ(lines[3].verb, ScriptVerb::Menu);
    EXPECT_EQ(lines[3].line, 6);   // a lone CR ends a line too
    // The answer "S" reads as Yes.
    EXPECT_EQ(lines[4].answer, BoxAnswer::Yes);
    EXPECT_EQ(lines[5].answer, BoxAnswer::Cancel);
    EXPECT_EQ(lines[6].number, 2);
    EXPECT_EQ(lines[7].text, "\\srv\\a\xF1o.pdf");
    EXPECT_EQ(lines[8].text, "");
}

TEST(ActionScript, ALineThatIsNoActionNamesFileAndLine) {
    const char* bad[] = {"key Space", "click", "click 12x", "pick -1", "answer maybe", "press Enter", "key Other"};
    for (const char* line : bad) {
        ActionScript s;
        const auto problem = s.parse(std::string("key Tab\n") + line + "\n", "demo.script");
        ASSERT_TRUE(problem) << line;
        EXPECT_EQ(problem->code, 163);
        EXPECT_EQ(problem->text.rfind("demo.script:2: ", 0), 0u) << problem->text;
        // A failed parse leaves nothing to play, not even the valid first line.
        EXPECT_EQ(s.peek(), nullptr);
    }
}

// The error text is the path, converted to code page 1252.
TEST(ActionScript, AFileThatCannotBeReadIs164NamingIt) {
    ActionScript s;
    const auto problem = s.load("/nonexistent/a\xC3\xB1o.script");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->code, 164);
    EXPECT_EQ(problem->text, "/nonexistent/a\xF1o.script");
}

TEST(Transcript, QuotesKeepEachEventOnOneLine) {
    // A quote and a backslash get a backslash in front, and CR and LF become \x0D and \x0A, so no
    // event spans two lines. Bytes above 0x7F pass unchanged.
    EXPECT_EQ(transcript_quote("a\"b\\c\r\n"), "\"a\\\"b\\\\c\\x0D\\x0A\"");
    EXPECT_EQ(transcript_quote("Contrase\xF1" "a"), "\"Contrase\xF1" "a\"");
}

// Records what the layer reports; a close destroys the window unless told
// to ignore it.
class Recorder final : public WindowEvents {
public:
    // It keeps the layer so that close can destroy the window itself.
    explicit Recorder(HeadlessLayer& layer) : layer_(layer) {}
    void key(WindowId, ControlId control, Key, int index, int action) override {
        log.push_back("key " + std::to_string(control) + " " + std::to_string(index) + " " + std::to_string(action));
    }
    void prefixed_text(WindowId, ControlId, std::string_view text) override { log.push_back("prefixed " + std::string(text)); }
    void focus(WindowId, ControlId control, bool gained) override {
        log.push_back((gained ? "in " : "out ") + std::to_string(control));
    }
    void command(WindowId, int id) override { log.push_back("command " + std::to_string(id)); }
    // When ignore_close is set, the window stays. The test on ignored closes shows the layer then
    // destroys the window on its own, and destroyed() ends the run.
    void close(WindowId window) override {
        log.push_back("close");
        if (!ignore_close) {
            layer_.destroy_window(window);
            open = false;
        }
    }
    void activate(WindowId) override {}
    void grid(WindowId, ControlId, GridEvent, int) override {}
    void action(WindowId, int code) override { log.push_back("action " + std::to_string(code)); }
    void destroyed(WindowId) override {
        log.push_back("destroyed");
        open = false;
    }

    std::vector<std::string> log;
    bool ignore_close = false;
    // run() keeps the layer playing while this stays true.
    bool open = true;

private:
    HeadlessLayer& layer_;
};

class HeadlessPlay : public ::testing::Test {
protected:
    // headless_layer() hands back the same layer to every test, so it is reset before each one and
    // given keymap 0.
    void SetUp() override {
        layer.reset();
        layer.set_events(&events);
        layer.set_keymap(0);
    }
    void TearDown() override {
        // The events are detached before the reset, so the Recorder, which ends with the fixture,
        // is not left attached to the shared layer.
        layer.set_events(nullptr);
        layer.reset();
        ui_session_stop();
    }
    // A window with two edits, the first focused.
    WindowId form() {
        // The edits hold at most 5 and 10 characters. The log is cleared at the end, so tests see
        // only what follows the setup.
        WindowDef def;
        def.title = "Demo";
        const WindowId w = layer.create_window(def);
        ControlDef edit;
        edit.kind = ControlKind::Edit;
        edit.id = 2000;
        edit.limit = 5;
        layer.create_control(w, edit);
        edit.id = 2001;
        edit.limit = 10;
        layer.create_control(w, edit);
        layer.focus_control(w, 2000);
        events.log.clear();
        return w;
    }
    // The text goes into the shared action_script(), the one the headless layer plays from; a
    // parse error fails the test at once.
    void script(const std::string& text) { ASSERT_FALSE(action_script().parse(text, "t.script")); }
    void run(WindowId w) {
        layer.run_until(w, [this] { return events.open; });
    }

    HeadlessLayer& layer = headless_layer();
    Recorder events{layer};
};

// Typing reaches no WindowEvents method, so it leaves no log line. Tab gives index 9 and action 1.
// Once the script runs out the layer sends close, and the Recorder answers it by destroying the
// window.
TEST_F(HeadlessPlay, KeysTypesAndClicksReachTheWindowThenTheCloseEndsIt) {
    const WindowId w = form();
    script("type Contrase\xC3\xB1" "a\nkey Tab\nclick 3100\n");
    run(w);
    const std::vector<std::string> expected = {"key 2000 9 1", "command 3100", "close"};
    EXPECT_EQ(events.log, expected);
    EXPECT_FALSE(layer.window_exists(w));
}

// The click on the disabled 3100 is skipped without ending the script; 1502 has no control, yet
// its command still arrives.
TEST_F(HeadlessPlay, ADisabledButtonCannotBeClicked) {
    const WindowId w = form();
    ControlDef ok;
    ok.kind = ControlKind::Button;
    ok.id = 3100;
    layer.create_control(w, ok);
    layer.enable_control(w, 3100, false);
    script("click 3100\nclick 1502\n");
    run(w);
    const std::vector<std::string> expected = {"command 1502", "close"};
    EXPECT_EQ(events.log, expected);
}

// "€12345678" is nine code page 1252 bytes, and the edit's limit of 5 keeps "\x80" "1234". The
// predicate keeps going while the text is empty, and stops one round after the text appears.
TEST_F(HeadlessPlay, TypeReplacesTheFocusedEditCutToItsLimit) {
    const WindowId w = form();
    script("type \xE2\x82\xAC" "12345678\n");
    events.ignore_close = true;
    bool first = true;
    layer.run_until(w, [&] {
        if (!first) return false;
        first = layer.text(w, 2000).empty();
        return true;
    });
    EXPECT_EQ(layer.text(w, 2000), "\x80" "1234");
}

// With no script the close comes at once; the Recorder ignores it, so the destroyed line comes
// from the layer.
TEST_F(HeadlessPlay, AWindowThatIgnoresTheCloseIsDestroyedByTheLayer) {
    const WindowId w = form();
    events.ignore_close = true;
    run(w);
    const std::vector<std::string> expected = {"close", "destroyed"};
    EXPECT_EQ(events.log, expected);
    EXPECT_FALSE(layer.window_exists(w));
}

// A dialog consumes only a line of its own kind; any other kind is left in place. For example, the
// first box meets "pick 2" and reports NotShown, and the file dialog meets "answer S" and returns
// nothing. "pick 9" against three items is consumed and gives 0.
TEST_F(HeadlessPlay, BoxesListsAndDialogsTakeOnlyLinesOfTheirKind) {
    script("pick 2\nanswer S\nfile /srv/a\xC3\xB1o.pdf\npick 9\nmenu 7\n");
    const std::string items[] = {"uno", "dos", "tres"};
    // The box sees a pick: not shown, line left.
    EXPECT_EQ(layer.message_box("t", "c", BoxButtons::YesNo, BoxIcon::None), BoxAnswer::NotShown);
    EXPECT_EQ(layer.select_list(kNoWindow, "Font", items), 2);
    EXPECT_FALSE(layer.file_dialog(kNoWindow, FileDialog::Open, "", "", ""));
    EXPECT_EQ(layer.message_box("t", "c", BoxButtons::YesNo, BoxIcon::None), BoxAnswer::Yes);
    EXPECT_EQ(layer.file_dialog(kNoWindow, FileDialog::Save, "", "", ""), "\\srv\\a\xF1o.pdf");
    EXPECT_EQ(layer.select_list(kNoWindow, "Font", items), 0);   // past the end
    const MenuItem menu[] = {{7, "Insertar"}};
    EXPECT_EQ(layer.popup_menu(kNoWindow, menu, {}), 7);
    EXPECT_EQ(action_script().peek(), nullptr);
    EXPECT_EQ(layer.select_list(kNoWindow, "Font", items), 0);   // exhausted
}

// "answer S" fits no window wait, so play stops there: the second Tab is never sent and the close
// follows.
TEST_F(HeadlessPlay, ALineThatFitsNoWaitEndsTheScript) {
    const WindowId w = form();
    script("key Tab\nanswer S\nkey Tab\n");
    run(w);
    const std::vector<std::string> expected = {"key 2000 9 1", "close"};
    EXPECT_EQ(events.log, expected);
}

// 400 characters are set but 384 are read back.
TEST_F(HeadlessPlay, TitlesReadBackAtMost384Characters) {
    const WindowId w = form();
    layer.set_title(w, std::string(400, 'T'));
    EXPECT_EQ(layer.title(w), std::string(384, 'T'));
}

// Focusing the control that already has focus reports nothing.
TEST_F(HeadlessPlay, FocusMovesReportTheControlLeftThenTheOneEntered) {
    const WindowId w = form();
    layer.focus_control(w, 2001);
    layer.focus_control(w, 2001);
    const std::vector<std::string> expected = {"out 2000", "in 2001"};
    EXPECT_EQ(events.log, expected);
}

// A pump delivers the posted 18 without reading the script line. The second action, 23 + (2 << 8)
// = 535, is delivered by the loop before the Esc line, which gives index 3 and action 21.
TEST_F(HeadlessPlay, PostedActionsArriveFromTheLoopOrAPumpAndPumpingReadsNoLine) {
    const WindowId w = form();
    script("key Esc\n");
    layer.post_action(w, 18);
    EXPECT_TRUE(layer.pump());
    EXPECT_NE(action_script().peek(), nullptr);
    layer.post_action(w, 23 + (2 << 8));
    run(w);
    const std::vector<std::string> expected = {"action 18", "action 535", "key 2000 3 21", "close"};
    EXPECT_EQ(events.log, expected);
}

TEST_F(HeadlessPlay, DiscardedActionsNeverArrive) {
    const WindowId w = form();
    layer.post_action(w, 18);
    // The queued 18 is dropped, so only the action posted after this arrives.
    layer.discard_posted();
    layer.pump();
    layer.post_action(w, 19);
    layer.pump();
    EXPECT_EQ(events.log, std::vector<std::string>{"action 19"});
}

// The transcript records typing that the Recorder never sees, with € written back as UTF-8 (E2 82
// AC). After the close line comes a "window ... close" line.
TEST_F(HeadlessPlay, TheTranscriptRecordsEventsInUtf8) {
    test::TempFolder dir;
    const WindowId w = form();
    ASSERT_TRUE(transcript_open(dir.os("t.txt")));
    script("type \xE2\x82\xAC\nkey Enter\n");
    run(w);
    transcript_close();
    std::ifstream in(dir.os("t.txt"));
    std::stringstream got;
    got << in.rdbuf();
    const std::string expected = "type " + std::to_string(w) + " 2000 \"\xE2\x82\xAC\"\n"
                                 "key " + std::to_string(w) + " 2000 Enter index 0 action 1\n"
                                 "close " + std::to_string(w) + "\n"
                                 "window " + std::to_string(w) + " close\n";
    // The window and its controls were created before the transcript opened.
    EXPECT_EQ(got.str(), expected);
}

// A box line shows its caption before its text, with ¿ (0xBF) as UTF-8 C2 BF. The list line shows
// the item count and then the pick. The quote doubles the path's backslashes, a bare file line
// reads as cancel, and the last box, with no line left, answers none.
TEST_F(HeadlessPlay, BoxesListsAndDialogsWriteTheirAnswersToTheTranscript) {
    test::TempFolder dir;
    ASSERT_TRUE(transcript_open(dir.os("t.txt")));
    script("answer N\npick 2\nfile /srv/a\xC3\xB1o.pdf\nfile\n");
    const std::string items[] = {"uno", "dos"};
    layer.message_box("\xBF" "Borrar?", "Confirmar", BoxButtons::YesNo, BoxIcon::Warning);
    layer.select_list(kNoWindow, "Font", items);
    layer.file_dialog(kNoWindow, FileDialog::Save, "Guardar", "", "");
    layer.file_dialog(kNoWindow, FileDialog::Folder, "Carpeta", "", "");
    layer.message_box("Fin", "Aviso", BoxButtons::Ok, BoxIcon::Information);
    transcript_close();
    std::ifstream in(dir.os("t.txt"));
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(),
              "box \"Confirmar\" \"\xC2\xBF" "Borrar?\" -> N\n"
              "list \"Font\" 2 -> 2\n"
              "dialog save \"Guardar\" -> \"\\\\srv\\\\a\xC3\xB1o.pdf\"\n"
              "dialog folder \"Carpeta\" -> cancel\n"
              "box \"Aviso\" \"Fin\" -> none\n");
}

}  // namespace
}  // namespace vtl::platform
