// Dispatch of actions to a window runtime, filled with recording handlers:
// results and what they do, follow-ups, read-back, keys and command ids.
#include <string>
#include <vector>

#include "platform/key_actions.h"
#include "screens/dispatch.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

using platform::Key;
using platform::WindowId;

// What the handlers saw, and what the action handler answers.
struct Record {
    // Every action code the action handler received, in the order received.
    std::vector<int> actions;
    std::vector<int> follow_ups;
    std::vector<std::string> stores;
    std::vector<int> checks;
    std::vector<int> navigation;
    // Returned for the first action only, and `answer_after_first` for every later one, so the
    // follow-up tests can end their rounds on the second action.
    core::ErrCode answer = 0;
    core::ErrCode answer_after_first = 0;
    // Answer of the follow-up handler; -1 asks for no further action.
    int follow_up_answer = -1;
    core::ErrCode check_answer = 0;
};

// Global because the handlers are plain function pointers with no context argument; it is reset in
// `SetUp` and before each case.
Record g_record;

core::ErrCode action_handler(int, int action) {
    g_record.actions.push_back(action);
    return g_record.actions.size() == 1 ? g_record.answer : g_record.answer_after_first;
}
int follow_up_handler(int, int, int, int action) {
    g_record.follow_ups.push_back(action);
    return g_record.follow_up_answer;
}
// Records the control and its text as "id=text", for example "2000=t2000".
core::ErrCode store_handler(int, int control, std::string_view text) {
    g_record.stores.push_back(std::to_string(control) + "=" + std::string(text));
    return 0;
}
core::ErrCode check_handler(int, int control) {
    g_record.checks.push_back(control);
    return g_record.check_answer;
}
core::ErrCode navigation_handler(int, int action) {
    g_record.navigation.push_back(action);
    return 0;
}

class Dispatch : public test::ScreensTest {
protected:
    // Registers a runtime with all five handlers and opens a window on it. It then creates edits
    // 2000 and 2001 inside the read-back range and 1999 and 3000 just outside it, and focuses
    // 2000.
    void SetUp() override {
        test::ScreensTest::SetUp();
        g_record = Record{};
        WindowRuntime r;
        r.action = &action_handler;
        r.follow_up = &follow_up_handler;
        r.store = &store_handler;
        r.check = &check_handler;
        r.navigation = &navigation_handler;
        runtime = runtime_add(r);
        WindowOpen o;
        o.runtime = runtime;
        ASSERT_EQ(win_open(o, &window), 0);
        for (int id : {2000, 2001, 1999, 3000}) {
            platform::ControlDef edit;
            edit.kind = platform::ControlKind::Edit;
            edit.id = id;
            edit.text = "t" + std::to_string(id);
            layer().create_control(window, edit);
        }
        layer().focus_control(window, 2000);
        // Second reset, which discards the handler calls made while the window opened and its
        // focus was set.
        g_record = Record{};
    }
    int runtime = kNoRuntime;
    WindowId window = platform::kNoWindow;
};

TEST_F(Dispatch, ResultsCloseReportFollowUpOrShow) {
    struct Case {
        core::ErrCode answer;
        bool closes;
        core::ErrCode reported;
        bool follow_up;
        bool shown;
    };
    // Answer 24 is 0x18: bit 0x08 closes the window and both bits are stripped, so 0 is reported.
    // Answer 9 is 0x08|1: it closes and reports 1. Answers 0, 2 and 4 (4 cleared to 0) ask the
    // follow-up; 1 does not.
    const Case cases[] = {
        {24, true, 0, false, false},    // bit 0x08 closes; bits 0x04, 0x08, 0x10 leave the report
        {4, false, 0, true, false},     // bit 0x04 cleared: 0 asks the follow-up
        {2, false, 2, true, false},
        {0, false, 0, true, false},
        {1, false, 1, false, false},
        {9, true, 1, false, false},
        {136, false, 136, false, true}, // an error is shown and closes nothing
        {122, false, 122, false, true}, // warnings close nothing either
        {126, false, 126, false, true},
    };
    for (const Case& c : cases) {
        g_record = Record{};
        g_record.answer = c.answer;
        ASSERT_TRUE(win_on_stack(window));
        const DispatchResult r = dispatch_action(1, window);
        EXPECT_EQ(r.closed, c.closes) << c.answer;
        EXPECT_EQ(r.reported, c.reported) << c.answer;
        EXPECT_EQ(!g_record.follow_ups.empty(), c.follow_up) << c.answer;
        EXPECT_EQ(r.shown, c.shown) << c.answer;
        EXPECT_EQ(win_on_stack(window), !c.closes) << c.answer;
        EXPECT_EQ(layer().window_exists(window), !c.closes) << c.answer;
        // A closed window is reopened and its new id is written into `window`, so the next case
        // dispatches to a live window.
        if (c.closes) {
            WindowOpen o;
            o.runtime = runtime;
            ASSERT_EQ(win_open(o, &window), 0);
        }
    }
}

TEST_F(Dispatch, TheFollowUpHandlerFeedsActionsUntilItAnswersMinusOne) {
    // Action 3 answers 0, so the follow-up is asked and gives 7. Action 7 answers 1, which asks no
    // follow-up, so exactly one round runs and 1 is reported.
    g_record.follow_up_answer = 7;
    g_record.answer_after_first = 1;   // the second action's result ends the rounds
    const DispatchResult r = dispatch_action(3, window);
    EXPECT_EQ(g_record.actions, (std::vector<int>{3, 7}));
    EXPECT_EQ(r.follow_ups, 1);
    EXPECT_EQ(r.reported, 1);
}

TEST_F(Dispatch, AFollowUpThatNeverStopsEndsAfter64RoundsWith129) {
    // Every action answers 0 and every follow-up gives 5, so only the cap ends the loop. The
    // result is 129, shown, with the window still open.
    g_record.follow_up_answer = 5;
    const DispatchResult r = dispatch_action(3, window);
    EXPECT_EQ(r.reported, 129);
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(g_record.actions.size(), 65u);   // the first and 64 follow-ups
    EXPECT_TRUE(win_on_stack(window));
}

TEST_F(Dispatch, ALockedRuntimeOrOneWithoutHandlerRunsTheNavigationHandler) {
    // Both a locked runtime and a null action handler route the action to the navigation handler
    // instead.
    runtime_at(runtime)->options = runtime_option::kLocked;
    dispatch_action(5, window);
    runtime_at(runtime)->options = 0;
    runtime_at(runtime)->action = nullptr;
    dispatch_action(6, window);
    EXPECT_TRUE(g_record.actions.empty());
    EXPECT_EQ(g_record.navigation, (std::vector<int>{5, 6}));
}

TEST_F(Dispatch, ReadBackAfterEachLastKey) {
    // Focus leaves field 1 after the key; then the next action comes.
    struct Case {
        int last_key;
        std::vector<std::string> on_leave;
        std::vector<std::string> on_next;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> stored = {"2000=t2000"};
    const std::vector<std::string> next_stored = {"2001=t2001"};
    // Keys 4 and 11 store field 2000 as it is left. Key 3 stores nothing at either point. Every
    // other key stores nothing on leaving, and the next dispatch stores the field focused by then,
    // 2001.
    const Case cases[] = {
        {0, none, next_stored},  {8, none, next_stored},  {9, none, next_stored},  {19, none, next_stored},
        {22, none, next_stored}, {23, none, next_stored}, {28, none, next_stored}, {29, none, next_stored},
        {32, none, next_stored}, {4, stored, none},       {11, stored, none},      {3, none, none},
    };
    for (const Case& c : cases) {
        layer().focus_control(window, 2000);
        g_record = Record{};
        set_last_key(c.last_key);
        layer().focus_control(window, 2001);   // 92 for 2000, then 91 for 2001
        EXPECT_EQ(g_record.stores, c.on_leave) << c.last_key;
        // Cleared so that only the stores made by the dispatch are compared.
        g_record.stores.clear();
        dispatch_action(1, window);
        EXPECT_EQ(g_record.stores, c.on_next) << c.last_key;
    }
}

TEST_F(Dispatch, OnlyControls2000To2999AreReadBack) {
    // With key 9, which reads back the focused field, these ids outside 2000–2999 store nothing.
    for (int id : {1999, 3000}) {
        layer().focus_control(window, id);
        g_record = Record{};
        set_last_key(9);
        dispatch_action(1, window);
        EXPECT_TRUE(g_record.stores.empty()) << id;
    }
}

TEST_F(Dispatch, EnteringAFieldChecksTheOneLeftAnd30ReplacesTheEntryWhenItFails) {
    // Leaving 2000 for 2001 runs the check on 2000, then entry action 38. When the check answers
    // nonzero, 30 is sent instead of 38.
    set_last_key(9);
    layer().focus_control(window, 2001);
    EXPECT_EQ(g_record.checks, (std::vector<int>{2000}));
    EXPECT_EQ(g_record.actions, (std::vector<int>{92, 38}));
    g_record = Record{};
    g_record.check_answer = 1;
    layer().focus_control(window, 2000);
    EXPECT_EQ(g_record.actions, (std::vector<int>{92, 30}));
}

TEST_F(Dispatch, AFieldLeftInAnotherWindowIsNotCheckedOnEntry) {
    WindowOpen o;
    o.runtime = runtime;
    WindowId second = platform::kNoWindow;
    ASSERT_EQ(win_open(o, &second), 0);
    platform::ControlDef edit;
    edit.kind = platform::ControlKind::Edit;
    edit.id = 2005;
    layer().create_control(second, edit);
    g_record = Record{};
    // The last field left belongs to the first window, so entering the second window's field runs
    // no check and sends 38 only.
    layer().focus_control(second, 2005);
    EXPECT_TRUE(g_record.checks.empty());
    EXPECT_EQ(g_record.actions, (std::vector<int>{38}));
}

TEST_F(Dispatch, KeysReachTheRuntimeWithTheirIndexAndTheCurrentKeyMap) {
    struct Case {
        int keymap;
        Key key;
        int index;
        std::vector<int> actions;
    };
    const int mde = platform::action_code(25, platform::maint::kMde);
    const int bls = platform::action_code(25, platform::maint::kBls);
    // F3 gives a different maintenance action under key maps 0 and 1. F4 under map 1 and Left only
    // set the key index and send no action.
    const Case cases[] = {
        {0, Key::ShiftTab, 8, {2}},    {0, Key::CtrlEnd, 32, {22}}, {1, Key::F4, 14, {}},
        {1, Key::F3, 13, {mde}},       {0, Key::F3, 13, {bls}},     {0, Key::Esc, 3, {21}},
        {0, Key::Left, 4, {}},
    };
    for (const Case& c : cases) {
        g_record = Record{};
        keymap_set(c.keymap);
        layer().deliver_key(window, 2000, c.key);
        EXPECT_EQ(last_key(), c.index) << platform::key_name(c.key);
        EXPECT_EQ(g_record.actions, c.actions) << platform::key_name(c.key);
    }
}

TEST_F(Dispatch, CommandIdsAtTheEdgesOfTheirRanges) {
    struct Case {
        int id;
        int action;
    };
    using platform::action_code;
    // Ranges shown: 1500–1699 map to group 16, 1700–1949 to group 15, 3000–3020 and 3100–3101 to
    // group 25, 3600–3649 to group 43 and 3650–3905 to group 44. The offset counts from the range
    // start, except in group 25, which counts from 3000; for example 3905 gives action_code(44,
    // 255). Other ids give 0.
    const Case cases[] = {
        {1499, 0},
        {1500, action_code(16, 0)},   {1699, action_code(16, 199)},
        {1700, action_code(15, 0)},   {1949, action_code(15, 249)}, {1950, 0},
        {2999, 0},
        {3000, action_code(25, 0)},   {3020, action_code(25, 20)},  {3021, 0},
        {3099, 0},
        {3100, action_code(25, 100)}, {3101, action_code(25, 101)}, {3102, 0},
        {3599, 0},
        {3600, action_code(43, 0)},   {3649, action_code(43, 49)},
        {3650, action_code(44, 0)},   {3905, action_code(44, 255)}, {3906, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(command_action(c.id), c.action) << c.id;
    set_last_key(9);
    // A command delivery sets the last key to 4 and dispatches its action.
    layer().deliver_command(window, 3100);
    EXPECT_EQ(last_key(), 4);
    EXPECT_EQ(g_record.actions.back(), action_code(25, 100));
}

TEST_F(Dispatch, EnterInAButtonConfirmsAndTheCloseBoxIs28Or17) {
    // Enter on the command control acts like choosing that command. The close box sends 28 on a
    // plain window and 17 on a menu-layer window.
    layer().deliver_key(window, 3100, Key::Enter);
    EXPECT_EQ(g_record.actions, (std::vector<int>{platform::action_code(25, 100)}));
    EXPECT_EQ(last_key(), 4);
    g_record = Record{};
    layer().deliver_close(window);
    EXPECT_EQ(g_record.actions, (std::vector<int>{28}));
    g_record = Record{};
    WindowOpen menu;
    menu.menu_layer = true;
    menu.runtime = runtime;
    WindowId main = platform::kNoWindow;
    ASSERT_EQ(win_open(menu, &main), 0);
    layer().deliver_close(main);
    EXPECT_EQ(g_record.actions, (std::vector<int>{17}));
}

TEST_F(Dispatch, AHandlerThatIgnoresTheCloseStillLetsTheRunEnd) {
    script("type x\n");
    win_run(window);   // the script ends, 28 is ignored, the layer destroys the window
    // The handler answers 0 to 28, so dispatch itself does not close the window; it is gone
    // anyway.
    EXPECT_EQ(g_record.actions.back(), 28);
    EXPECT_FALSE(win_on_stack(window));
    EXPECT_FALSE(layer().window_exists(window));
}

TEST_F(Dispatch, PrefixedTextGoesOnStack30AsAction24) {
    // Prefixed text arrives as action 24, with the text readable at the top of stack 30.
    layer().deliver_prefixed_text(window, 2000, "8412345678905");
    EXPECT_EQ(g_record.actions.back(), 24);
    EXPECT_EQ(std::string(core::env_top(30).view()), "8412345678905");
}

}  // namespace
}  // namespace vtl::screens
