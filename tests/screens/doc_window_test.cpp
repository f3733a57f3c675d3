// Document windows over the test shop's delivery notes, on the headless
// layer, played as a clerk would: one table of the cases that matter (an
// empty note, line actions outside the lines, the line left current after
// a delete, print mode, a note found by its second key, an unchanged save,
// a deleted note giving its stock back, a refused CHECK) and the screens
// that cannot be documents.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "data/navigation.h"
#include "data/open_set.h"
#include "data/record_command.h"
#include "data/selections.h"
#include "data/shop_fixture.h"
#include "data/update_rules.h"
#include "expr/language/evaluator.h"
#include "platform/headless.h"
#include "platform/key_actions.h"
#include "platform/ui_session.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/doc_event.h"
#include "screens/doc_window.h"
#include "screens/field_store.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/screen_def.h"
#include "screens/screen_vars.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

namespace fs = std::filesystem;
using platform::Key;

// Each test opens a document window with lnman_open on a screen in the scratch folder and drives
// it through the headless layer with scripted keys, clicks and box answers. It then inspects the
// ScreenState, the DocWindow's line list, the control texts and the files on disk. Message boxes
// are gathered into boxes, and Yes/No replies are taken one character at a time from answers.
// variant derives new screens from ALBARAN by swapping one parameter line. close must run between
// cases, so that the next open finds no data files and no open sets left behind.
constexpr int kCheckSlot = 9;

// Installed into slot 9 by SetUp. It answers kNotHandled whatever its arguments, so any
// CHECK.PRCNAME$ naming slot 9, such as ALBCHK's, refuses every save.
core::ErrCode refusing_check(core::StrVal, core::StrVal, int) { return core::err::kNotHandled; }

// The fast find's processing (hook slot 8), once its form is confirmed:
// the note whose number the form put into BNUM$.
core::ErrCode find_typed_note(int, int) {
    const core::ScratchScope scope;
    // BNUM$ is the only field of the BUSCA form, so it holds the number the clerk typed.
    const core::StrVal number = expr::expr_eval_text(core::strval_of("BNUM$"));
    const core::ErrCode e = data::dat_find(5, 1, number, 0);
    // Results below kFirstError are all reported as kOk, so only a real failure reaches the
    // window.
    return e >= core::err::kFirstError ? e : core::err::kOk;
}

// files() concatenates these six, so a single string comparison tells whether anything was
// written.
const char* const kNoteFiles[] = {"albaranes.FD", "albaranes.DIR", "alblineas.FD",
                                  "alblineas.DIR", "articulos.FD", "articulos.DIR"};

class DocWin : public test::ShopTest {
public:
    using test::ShopTest::eval;
    std::string folder() const { return dir.path(); }

protected:
    void SetUp() override {
        test::ShopTest::SetUp();
        layer().reset();
        screens_events_install();
        win_reset();
        fonts_clear();
        font_register(24, 12, 0, "Lucida Console");
        geom_set_default(80, 24);
        keymap_set(0);
        set_last_key(4);
        // The document path setting points at the runtime folder, where the screens and shop files
        // are read.
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime())), 0);
        // Every box's text is kept, so seen() can search it and the cases can count boxes.
        layer().set_box_sink([this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
        // Each question consumes the first character of answers: 'S' is Yes and any other
        // character is No. With none left, nullopt is returned.
        layer().set_answer_source([this]() -> std::optional<platform::BoxAnswer> {
            if (answers.empty()) return std::nullopt;
            const char a = answers.front();
            answers.erase(0, 1);
            return a == 'S' ? platform::BoxAnswer::Yes : platform::BoxAnswer::No;
        });
        core::hook_set_as<DocEventHook>(&refusing_check, kCheckSlot);
        screen_vars_install();
    }
    void TearDown() override {
        // close runs first, while the window and the hooks still exist. The hooks are then cleared
        // so later tests never call back into this fixture.
        close();
        core::hook_set(nullptr, kCheckSlot);
        core::hook_set(nullptr, core::hook::kFieldVars);
        win_reset();
        screen_tables_reset();
        layer().set_box_sink(nullptr);
        layer().set_answer_source(nullptr);
        layer().set_events(nullptr);
        layer().reset();
        platform::ui_session_stop();
        test::ShopTest::TearDown();
    }

public:
    static platform::HeadlessLayer& layer() { return platform::headless_layer(); }

    // A screen NAME made of ALBARAN's form and parameters, with the line
    // `extra` ("NAME=value") instead of the parameter of that name.
    void variant(const std::string& name, const std::string& extra) {
        fs::copy_file(fs::path(dir.path()) / "ALBARAN.PAN", fs::path(dir.path()) / (name + ".PAN"),
                      fs::copy_options::overwrite_existing);
        // The prefix runs up to and including '=', so a line is dropped only when it begins with
        // that exact name and '='. For example, DOC$="ALBARAN" drops lines starting with DOC$=.
        // With no '=', npos+1 becomes 0, and the empty prefix matches every line.
        const std::string replaced = extra.substr(0, extra.find('=') + 1);
        std::istringstream in(dir.read("ALBARAN.PPN"));
        std::ofstream out(fs::path(dir.path()) / (name + ".PPN"), std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with(replaced)) out << line << "\n";
        // The replacement goes last; the lines kept above stay in their order.
        out << extra;
    }
    core::ErrCode open(const std::string& screen) {
        const core::ErrCode e = lnman_open(screen, kDocMenuOptions, &state);
        // The window is recorded only on success, so a failed open leaves window as it was.
        if (e == 0) window = screen_state_at(state)->window;
        return e;
    }
    void close() {
        // The window close is skipped when there is no state or no document window. Data files and
        // open sets are cleared regardless, so each case starts with none.
        if (screen_state_at(state) != nullptr && doc_window_of(state) != nullptr) doc_window_close(state);
        state = kNoState;
        data::dat_close_all();
        while (core::env_count(data::kOpenSetStack) > 0) core::env_pop(data::kOpenSetStack);
    }
    ScreenState& s() { return *screen_state_at(state); }
    DocWindow& d() { return *doc_window_of(state); }

    void play(const std::string& steps) { test::play_steps(window, answers, steps); }
    std::string files() {
        std::string out;
        for (const char* name : kNoteFiles) out += dir.read(name);
        return out;
    }
    std::string stock(const char* article) {
        // FILEFIND positions the article record before STOCK is read; both parts run as one
        // expression joined by ';'.
        return eval(std::string("FILEFIND('") + article + "';{articulos});STOCK{articulos}");
    }
    bool seen(std::string_view text) const {
        for (const std::string& b : boxes)
            if (b.find(text) != std::string::npos) return true;
        return false;
    }

    int state = kNoState;
    platform::WindowId window = platform::kNoWindow;
    std::vector<std::string> boxes;
    // Replies still to give, consumed from the front by the answer source.
    std::string answers;
};

TEST_F(DocWin, TheCasesOfADeliveryNote) {
    // ALBDOC adds DOC$, which enables print mode. ALBCHK names the refusing slot-9 check. ALBNAV
    // switches to navigation mode.
    variant("ALBDOC", "DOC$=\"ALBARAN\"\n");
    variant("ALBCHK", "CHECK.PRCNAME$=\"9:FALLA\"\n");
    variant("ALBNAV", "MODE$=\"NAVIGATION\"\n");
    struct Case {
        const char* name;
        const char* screen;
        const char* steps;
        std::function<void(DocWin&, const std::string& before)> check;
    };
    const Case cases[] = {
        {"a note without lines is not saved", "ALBARAN", "type 000102\nkey Enter\ntype C001\nclick 3008\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_TRUE(t.seen("No hay datos"));
             EXPECT_EQ(t.files(), before);
         }},
        {"INS and DEL in the header do nothing", "ALBARAN", "type 000100\nkey Enter\nclick 3009\nclick 3010\n",
         [](DocWin& t, const std::string&) {
             // Insert (3009) and delete (3010) clicked while in the header leave all four lines,
             // mode 3 and no box.
             EXPECT_EQ(t.d().lines.count, 4);
             EXPECT_EQ(t.s().mode, 3);
             EXPECT_TRUE(t.boxes.empty());
         }},
        {"deleting the last of three lines leaves line 2 current", "ALBARAN",
         "type 000100\nkey Enter\nkey Tab\nkey Down\nkey Down\nkey Down\nclick 3010\nclick 3010\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_EQ(t.d().lines.count, 2);
             EXPECT_EQ(t.d().lines.current, 2);
             EXPECT_EQ(t.layer().text(t.window, control_id::kGridPosition), " 2 / 2");
             EXPECT_EQ(t.layer().text(t.window, field_control(3)), "A002");
             EXPECT_EQ(t.files(), before);  // nothing is written before the save
         }},
        {"without DOC$ the print button is disabled", "ALBARAN", "",
         [](DocWin& t, const std::string&) { EXPECT_FALSE(t.layer().control_enabled(t.window, 3017)); }},
        {"a save in print mode answers 163 once the note is written", "ALBDOC",
         "click 3017\ntype 000100\nkey Enter\ntype 000009\nclick 3008\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_TRUE(t.layer().control_enabled(t.window, 3017));
             // The single box is the 163 answer given after the note is written with customer
             // 000009.
             EXPECT_EQ(t.boxes.size(), 1u);
             EXPECT_NE(t.files(), before);
             EXPECT_EQ(t.eval("FILEFIND('000100';{albaranes});CLIENTE{albaranes}"), "000009");
             EXPECT_EQ(t.s().mode, 2);  // and a new note is under way
         }},
        {"a note found by key 2 shows the lines of its key 1", "ALBARAN",
         "click 3101\ntype 000100\nkey Tab\ntype 000002\nkey Enter\n",
         [](DocWin& t, const std::string&) {
             // Click 3101 switched the search to key 2. The header key and the lines still come
             // from the note's key 1.
             EXPECT_EQ(t.s().key_index, 2);
             EXPECT_EQ(t.d().header_key, "000100");
             ASSERT_EQ(t.d().lines.count, 4);
             EXPECT_EQ(lines_cell(t.d().lines, t.d().lines.row(4), 1), "C100");
         }},
        {"an unchanged note's save writes nothing", "ALBARAN",
         "type 000100\nkey Enter\nkey Tab\nkey Down\nclick 3008\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_TRUE(t.boxes.empty());
             EXPECT_EQ(t.files(), before);
             // With nothing changed, no rollback journal is created either.
             EXPECT_FALSE(fs::exists(fs::path(t.folder()) / "ROLLBACK.JNL"));
             EXPECT_EQ(t.s().mode, 2);
         }},
        {"deleting a note gives its stock back", "ALBARAN", "type 000100\nkey Enter\nanswer S\nclick 3016\n",
         [](DocWin& t, const std::string&) {
             EXPECT_TRUE(t.seen("Anular Registro(s)?"));
             EXPECT_NE(t.eval("FILEFIND('000100';{albaranes})"), "");   // not found
             // The same test on the first line's key shows that the lines went with the header.
             EXPECT_NE(t.eval("FILEFIND('000100  1';{alblineas})"), "");
             const std::pair<const char*, const char*> stock[] = {
                 {"A001", "121"}, {"A002", "302"}, {"B010", "61"}, {"C100", "30"}};
             // Each value is an article's stock after the deleted note's line quantities were
             // added back.
             for (const auto& [article, left] : stock) EXPECT_EQ(t.stock(article), left) << article;
         }},
        {"Esc on a changed note asks first: refused, the note stays", "ALBARAN",
         "type 000100\nkey Enter\ntype 000009\nanswer N\nkey Esc\n",
         [](DocWin& t, const std::string&) {
             EXPECT_TRUE(t.seen("Posible perdida de datos"));
             EXPECT_EQ(t.s().mode, 3);
             // Refusing keeps the typed customer and all four loaded lines.
             EXPECT_EQ(t.layer().text(t.window, field_control(2)), "000009");
             EXPECT_EQ(t.d().lines.count, 4);
         }},
        {"Esc on a changed note asks first: confirmed, a new note and nothing written", "ALBARAN",
         "type 000100\nkey Enter\ntype 000009\nanswer S\nkey Esc\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_EQ(t.s().mode, 2);
             EXPECT_EQ(t.layer().text(t.window, field_control(2)), "");
             EXPECT_EQ(t.d().lines.count, 0);
             EXPECT_EQ(t.files(), before);
         }},
        {"Page Down shows the next note, and past the last says so", "ALBARAN", "key PageDown\n",
         [](DocWin& t, const std::string&) {
             EXPECT_EQ(t.s().mode, 3);
             // From an empty form, Page Down loads note 000100. A second Page Down passes the end,
             // leaving an empty new note and the end-of-file title.
             EXPECT_EQ(t.layer().text(t.window, field_control(1)), "000100");
             EXPECT_EQ(t.d().lines.count, 4);
             t.play("key PageDown\n");
             EXPECT_EQ(t.s().mode, 2);
             EXPECT_EQ(t.d().lines.count, 0);
             EXPECT_EQ(t.layer().text(t.window, control_id::kTitleMode), "Fin de fichero");
         }},
        {"the fast find without FASTFIND$ says it is not defined", "ALBARAN", "key F6\n",
         [](DocWin& t, const std::string&) {
             EXPECT_TRUE(t.seen("No definido"));
             // Without FASTFIND$, button 3007 is disabled and F6 only shows a box.
             EXPECT_FALSE(t.layer().control_enabled(t.window, 3007));
         }},
        {"in navigation mode a line is written as soon as it is left", "ALBNAV",
         "type 000100\nkey Enter\nkey Tab\nkey Tab\ntype 7\nkey Down\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_NE(t.files(), before);
             EXPECT_EQ(t.eval("FILEFIND('000100  1';{alblineas});CANTIDAD{alblineas}"), "7");
             EXPECT_EQ(t.stock("A001"), "114");
             EXPECT_EQ(t.d().lines.current, 2);
         }},
        {"in navigation mode a line its condition refuses is blanked with 126", "ALBNAV",
         "type 000100\nkey Enter\nkey Tab\ntype \nkey Down\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_EQ(t.boxes.size(), 1u);
             EXPECT_EQ(t.files(), before);
             EXPECT_EQ(t.d().lines.current, 1);
             EXPECT_TRUE(lines_row_blank(t.d().lines.row(1)));
         }},
        {"a refused CHECK stops the save with nothing written", "ALBCHK",
         "type 000100\nkey Enter\ntype 000009\nclick 3008\n",
         [](DocWin& t, const std::string& before) {
             EXPECT_EQ(t.boxes.size(), 1u);
             EXPECT_EQ(t.files(), before);
             // Only the save stops: the typed customer is still shown in field 2.
             EXPECT_EQ(t.s().mode, 3);  // the note stays on screen
             EXPECT_EQ(t.layer().text(t.window, field_control(2)), "000009");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answers.clear();
        // Every case starts from fresh copies of the shop files. before is read after the copy, so
        // each check compares with the state its own case started from.
        for (const char* name : kNoteFiles)
            fs::copy_file(fs::path(test::test_shop_folder()) / name, fs::path(dir.path()) / name,
                          fs::copy_options::overwrite_existing);
        const std::string before = files();
        ASSERT_EQ(open(c.screen), 0) << error_text();
        play(c.steps);
        c.check(*this, before);
        // Closing between cases is required: open expects no window, data files or open sets left
        // from the last case.
        close();
    }
}

TEST_F(DocWin, TheGridTakesARowAndItsMenuInsertsAndDeletes) {
    ASSERT_EQ(open("ALBARAN"), 0) << error_text();
    play("type 000100\nkey Enter\n");
    const int grid = control_id::kListView;
    layer().deliver_grid(window, grid, platform::GridEvent::Click, 2);
    EXPECT_EQ(s().mode, 4);
    EXPECT_EQ(d().lines.current, 3);
    EXPECT_EQ(layer().text(window, field_control(3)), "B010");
    EXPECT_EQ(layer().focused_control(window), field_control(3));
    EXPECT_EQ(layer().text(window, control_id::kGridPosition), " 3 / 4");
    // "_name(i)" reads column `name` of line i.
    EXPECT_EQ(eval("_ART$(4)"), "C100");
    EXPECT_EQ(eval("_CAN#(4)*2"), "10");
    // A line past the count reads as empty.
    EXPECT_EQ(eval("_ART$(9)"), "");
    // Eliminar, then Insertar (the menu's third and second entries).
    ASSERT_FALSE(platform::action_script().parse("menu 3\nmenu 2\n", "test.script"));
    layer().deliver_grid(window, grid, platform::GridEvent::RightClick, 2);
    EXPECT_EQ(d().lines.count, 3);
    EXPECT_EQ(layer().text(window, field_control(3)), "C100");
    layer().deliver_grid(window, grid, platform::GridEvent::RightClick, 2);
    EXPECT_EQ(d().lines.count, 4);
    EXPECT_EQ(d().lines.current, 3);
    EXPECT_EQ(layer().text(window, field_control(3)), "");
    EXPECT_EQ(lines_cell(d().lines, d().lines.row(4), 1), "C100");
    EXPECT_TRUE(d().lines.changed);
}

TEST_F(DocWin, TheFastFindShowsTheNoteItsFormFinds) {
    variant("ALBFF", "FASTFIND$=\"BUSCA\"\n");
    // BUSCA is the find form: one six-character field BNUM$, read by find_typed_note once the form
    // is confirmed.
    std::ofstream(fs::path(folder()) / "BUSCA.PPN", std::ios::binary)
        << "01 WINNAME$=\"Buscar\"\n01 ACBOUND$=\"'N:':'A6':BNUM$\"\n";
    // HookInstalled puts find_typed_note into slot 8, where the fast find's processing is looked
    // up.
    const core::HookInstalled hook(&find_typed_note, 8);
    ASSERT_EQ(open("ALBFF"), 0) << error_text();
    EXPECT_TRUE(layer().control_enabled(window, 3007));
    // Queued before the click, so the find form is filled and confirmed as soon as it opens.
    ASSERT_FALSE(platform::action_script().parse("type 000100\nkey Enter\n", "test.script"));
    play("click 3007\n");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(s().mode, 3);
    EXPECT_EQ(layer().text(window, field_control(1)), "000100");
    // The header shows the found note's customer, 000002, along with its four lines.
    EXPECT_EQ(layer().text(window, field_control(2)), "000002");
    EXPECT_EQ(d().lines.count, 4);
    EXPECT_EQ(d().header_key, "000100");
}

TEST_F(DocWin, ReadingANoteRunsItsHeaderStatementsOverEveryHeaderOfItsKey) {
    // Key 2 (the customer's notes) with IK$(2) naming customer 000002, who
    // has two notes once 000101 is added beside 000100.
    variant("ALBCAB", "READCABS$=\"N=N+1;SEEN$=SEEN$+NUMERO{albaranes},AFTER$=SEEN$+'/'+NUMERO{albaranes}\"\n"
                      "IK$(2)=\"'000002'\"\n");
    ASSERT_EQ(open("ALBCAB"), 0) << error_text();
    // Renumbering the current record and inserting it without rules adds note 000101 for customer
    // 000002, while 000100 stays on disk.
    ASSERT_EQ(eval("FILEFIND('000100';{albaranes});NUMERO{albaranes}='000101'"), "000101");
    ASSERT_EQ(data::dat_command(data::command_flag::kInsert | data::command_flag::kNoRules, 5, core::strval_empty(),
                                core::strval_empty()),
              0);
    play("click 3101\ntype 000101\nkey Tab\ntype 000002\nkey Enter\n");
    // Entry 1 ran once for each header of customer 000002: N counts 2, and SEEN$ collects 000100
    // and then 000101.
    EXPECT_EQ(eval("N"), "2");
    EXPECT_EQ(eval("AFTER$"), "000100000101/000100");   // entry 2 runs last, on the note found
    EXPECT_EQ(layer().text(window, field_control(1)), "000100");
    EXPECT_EQ(d().lines.count, 4);
    // No selection is left on the notes file after the read.
    EXPECT_EQ(data::dat_select_count(5), 0u);
}

TEST_F(DocWin, EnteringAKeyFieldPutsTheFieldsUpToTheTypeFieldIntoTheRecord) {
    // The note's number is the type field; on key 2 the customer is a key
    // field. The number is shown as a recompute shows it, the record not
    // written, when the focus comes from the grid to the customer.
    variant("ALBBEG", "BEGINFLD%=1\n");
    ASSERT_EQ(open("ALBBEG"), 0) << error_text();
    // Each click on 3101 moves to another key; at most two clicks are allowed to reach key 2.
    for (int clicks = 0; clicks < 2 && s().key_index != 2; ++clicks) play("click 3101\n");
    ASSERT_EQ(s().key_index, 2);
    layer().focus_control(window, control_id::kListView);
    // Stored into the control and buffer only, so the record field keeps its six blanks until the
    // focus moves.
    ASSERT_EQ(field_store(state, 1, "000100", store_flag::kControl | store_flag::kBuffer), 0);
    ASSERT_EQ(eval("NUMERO{albaranes}"), "      ");
    layer().focus_control(window, field_control(2));
    // Entering the key field from the grid keeps mode 2 in the low three bits and copies the
    // number into the record.
    EXPECT_EQ(s().mode & 7, 2);
    EXPECT_EQ(eval("NUMERO{albaranes}"), "000100");
}

TEST_F(DocWin, EveryToolbarCaptionFitsItsButton) {
    ASSERT_EQ(open("ALBARAN"), 0) << error_text();
    int seen = 0;
    for (int id = control_id::kToolbar; id < control_id::kToolbar + 100; ++id) {
        const platform::HeadlessControl* b = layer().control_record(window, id);
        if (b == nullptr) continue;
        ++seen;
        // A caption's width is its character count times the cell width; it must fit its button,
        // and the button must end inside the client area.
        EXPECT_GE(b->def.rect.width, static_cast<int>(b->def.text.size()) * font_cell_width()) << b->def.text;
        EXPECT_LE(b->def.rect.x + b->def.rect.width, geom_client_width()) << b->def.text;
    }
    // Eight buttons exist within the hundred ids of the toolbar range.
    EXPECT_EQ(seen, 8);
}

TEST_F(DocWin, RulesLoadedBeforeTheWindowOpensStillMoveTheStock) {
    // The lines file's rules are already in the table (as another window on
    // the same files leaves them): the window counts its rule numbers from
    // where they are instead of loading a second copy.
    constexpr int kAlbLineas = 6;
    ASSERT_EQ(data::rel_load(kAlbLineas, dir.runtime(), "VT", core::strval_empty()), 0);
    // The rules already loaded start at 0, the base the window must count from instead of loading
    // them again.
    ASSERT_EQ(data::rel_base(kAlbLineas), 0);
    ASSERT_EQ(open("ALBARAN"), 0);
    play("type 000100\nkey Enter\nanswer S\nclick 3016\n");
    // The same stock the delete case expects, so rules numbered from the existing base are the
    // ones that ran.
    const std::pair<const char*, const char*> given_back[] = {{"A001", "121"}, {"B010", "61"}, {"C100", "30"}};
    for (const auto& [article, left] : given_back) EXPECT_EQ(stock(article), left) << article;
    close();
    // Unloads the rules this test loaded itself.
    data::rel_unload(0);
}

TEST_F(DocWin, AScreenWithoutALinesFileOrN_LINEIsRefusedAtOpening) {
    // ALBSIN's FILEDEF$ names no lines file. ALBCLI names clientes, which the refusal reports as
    // clientes;N_LINE.
    variant("ALBSIN", "FILEDEF$=\"albaranes;NUMERO,albaranes;CLIENTE,,,,,albaranes;TOTAL,albaranes\"\n");
    variant("ALBCLI", "FILEDEF$=\"albaranes;NUMERO,albaranes;CLIENTE,,,,,albaranes;TOTAL,albaranes,clientes\"\n");
    for (const auto& [screen, named] : {std::pair{"ALBSIN", "FILEDEF$"}, std::pair{"ALBCLI", "clientes;N_LINE"}}) {
        EXPECT_EQ(open(screen), core::err::kNotHandled) << screen;
        EXPECT_EQ(error_text(), named);
        // A refused open leaves no window and no open set behind.
        EXPECT_EQ(win_depth(), 0);
        EXPECT_EQ(core::env_count(data::kOpenSetStack), 0);
    }
}

}  // namespace
}  // namespace vtl::screens
