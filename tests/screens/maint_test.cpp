// Maintenance windows over the test shop's customers and articles, on the
// headless layer: the record actions' modes, statuses and writes (a new
// record is never written over the record the file stands on), Esc, the
// key button and find by key, the toolbar's captions, the field windows,
// the snapshot that a lookup window puts back and the selection it gives
// back to the field, and what bad input gives.
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/env_table.h"
#include "data/navigation.h"
#include "data/open_set.h"
#include "data/record_buffer.h"
#include "data/shop_fixture.h"
#include "platform/headless.h"
#include "platform/key_actions.h"
#include "platform/ui_session.h"
#include "screens/accept.h"
#include "screens/controls.h"
#include "screens/dispatch.h"
#include "screens/field_store.h"
#include "screens/field_window.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/maint_records.h"
#include "screens/maint_window.h"
#include "screens/param_list.h"
#include "screens/screen_vars.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

namespace fs = std::filesystem;
using platform::Key;

class Maint : public test::ShopTest {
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
        ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime())), 0);
        layer().set_box_sink([this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
        layer().set_answer_source([this]() -> std::optional<platform::BoxAnswer> {
            if (answers.empty()) return std::nullopt;
            const char a = answers.front();
            answers.erase(0, 1);
            return a == 'S' ? platform::BoxAnswer::Yes : platform::BoxAnswer::No;
        });
    }
    void TearDown() override {
        win_reset();
        screen_tables_reset();
        layer().set_box_sink(nullptr);
        layer().set_answer_source(nullptr);
        layer().set_events(nullptr);
        layer().reset();
        platform::ui_session_stop();
        test::ShopTest::TearDown();
    }
    static platform::HeadlessLayer& layer() { return platform::headless_layer(); }

    void open(const char* args = "CLIENTES", int options = kMantMenuOptions) {
        ASSERT_EQ(maint_open(args, options, &state), 0) << error_text();
        window = screen_state_at(state)->window;
    }
    ScreenState& s() { return *screen_state_at(state); }

    void play(const std::string& steps) { test::play_steps(window, answers, steps); }

    std::string status() { return layer().text(window, control_id::kTitleMode); }
    std::string shown(int field) { return layer().text(window, field_control(field)); }
    bool enabled(int id) { return layer().control_enabled(window, id); }
    std::string record(int n) { return dir.read("clientes.FD").substr(static_cast<std::size_t>(n - 1) * 77, 77); }

    // Back to the shop as the fixture has it, no window open.
    void fresh_shop() {
        if (screen_state_at(state) != nullptr) maint_close(state);
        state = kNoState;
        data::dat_close_all();
        while (core::env_count(data::kOpenSetStack) > 0) core::env_pop(data::kOpenSetStack);
        for (const char* name : {"clientes.FD", "clientes.DIR", "articulos.FD", "articulos.DIR"})
            fs::copy_file(fs::path(test::test_shop_folder()) / name, fs::path(dir.path()) / name,
                          fs::copy_options::overwrite_existing);
        boxes.clear();
        answers.clear();
    }

    int state = kNoState;
    platform::WindowId window = platform::kNoWindow;
    std::vector<std::string> boxes;
    std::string answers;
};

TEST_F(Maint, ANewRecordIsInsertedAndNeverWrittenOverTheRecordTheFileStandsOn) {
    open();
    const std::string first = record(1);
    play("type 000001\nkey Enter\n");           // found by key 1: edit mode
    ASSERT_EQ(s().mode, maint_mode::kEdit);
    EXPECT_EQ(shown(2), "Ferreter\xED" "a L\xF3pez S.L.");
    play("click 3001\ntype C777\nkey Tab\ntype Siete\nclick 3008\n");
    EXPECT_EQ(s().mode, maint_mode::kNew);       // stored, and an empty form for the next
    EXPECT_EQ(shown(1), "");
    EXPECT_EQ(record(1), first);
    EXPECT_EQ(record(4).substr(0, 11), "C777  Siete");   // the free record 4 was taken
    EXPECT_EQ(eval("FILEFIND('C777')"), "");
}

TEST_F(Maint, ATakenOrBlankKeyIsRefusedWithStatusFiveAndTheFormKept) {
    const std::string before = dir.read("clientes.FD") + dir.read("clientes.DIR");
    const char* cases[] = {
        "click 3001\ntype 000003\nkey Tab\ntype Otro\nclick 3005\n",   // NXT saves first: no move
        "click 3001\ntype 000003\nkey Tab\ntype Otro\nclick 3008\n",
        "click 3001\nkey Tab\ntype Sin codigo\nclick 3008\n",          // key 1 blank
    };
    for (const char* c : cases) {
        open();
        play(c);
        EXPECT_EQ(status(), "Clave incorrecta") << c;
        EXPECT_EQ(s().mode, maint_mode::kNew) << c;
        EXPECT_EQ(shown(2), std::string(c).find("Otro") != std::string::npos ? "Otro" : "Sin codigo") << c;
        EXPECT_EQ(field_text(s(), 1), std::string(c).find("000003") != std::string::npos ? "000003" : "") << c;
        maint_close(state);
        data::dat_close_all();
        EXPECT_EQ(dir.read("clientes.FD") + dir.read("clientes.DIR"), before) << c;
    }
}

TEST_F(Maint, PreviousBeforeTheFirstRecordReadsItAndSaveRewritesIt) {
    open();
    play("click 3003\n");                         // before the first: status 1, near read
    EXPECT_EQ(status(), "Clave no encontrada");
    ASSERT_EQ(s().mode, maint_mode::kEdit);
    play("type Cambiado\nclick 3008\n");
    EXPECT_EQ(s().mode, maint_mode::kSearch);
    EXPECT_EQ(record(1).substr(0, 14), "000001Cambiado");
    EXPECT_EQ(eval("FN#FLEN('clientes')"), "4");    // rewritten, not inserted
}

// The design's cases, each from a fresh shop.
TEST_F(Maint, RecordActionsEndInTheirModesWithTheirStatus) {
    struct Case {
        const char* name;
        const char* steps;
        int mode;
        const char* status;   // the status text, or the title when empty
        int changed_record;   // the record (1-based) the steps rewrote, 0 for none
    };
    const Case cases[] = {
        {"save a stored record", "click 3002\ntype Nuevo nombre\nclick 3008\n", maint_mode::kSearch, "", 1},
        {"last, then next", "click 3006\nclick 3005\n", maint_mode::kSearch, "Fin de fichero", 0},
        {"delete refused", "click 3002\nclick 3010\nanswer N\n", maint_mode::kEdit, "Edicion [AvPag/RePag]", 0},
        {"delete on a new form asks nothing", "click 3001\nclick 3010\n", maint_mode::kNew, "Modificaci\xF3n", 0},
        {"Esc with changes, refused", "click 3002\ntype Otro\nkey Tab\nanswer N\nkey Esc\n", maint_mode::kEdit,
         "Edicion [AvPag/RePag]", 0},
        {"Esc with changes, confirmed", "click 3002\ntype Otro\nkey Tab\nanswer S\nkey Esc\n", maint_mode::kSearch,
         "Busqueda [AvPag/RePag]", 0},
        {"key button from edit mode", "click 3002\nclick 3101\n", maint_mode::kSearch, "", 0},
        {"find by the start of a name", "click 3101\ntype bodegas\nkey Enter\n", maint_mode::kEdit, "", 0},
        {"a code not in the file", "type 000000\nkey Enter\n", maint_mode::kNew, "Clave no encontrada", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_shop();
        const std::string before = dir.read("clientes.FD");
        open();
        play(c.steps);
        EXPECT_EQ(s().mode, c.mode);
        EXPECT_EQ(status(), *c.status != '\0' ? std::string(c.status) : layer().title(window));
        maint_close(state);
        data::dat_close_all();
        const std::string after = dir.read("clientes.FD");
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(after.substr((r - 1) * 77, 77) == before.substr((r - 1) * 77, 77), r != c.changed_record)
                << "record " << r;
    }
}

TEST_F(Maint, EscAsksOnlyWhenTheRecordChangedAndTheDeleteAsksFirst) {
    open();
    play("click 3002\nkey Esc\n");                // unchanged: no question
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(s().mode, maint_mode::kSearch);
    play("click 3002\nanswer S\nclick 3010\n");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "\xBF" "Anular Registro(s)?");
    EXPECT_EQ(record(1)[0], '\x1B');
    EXPECT_EQ(s().mode, maint_mode::kSearch);
    play("key Esc\n");                             // Esc in search mode closes
    EXPECT_EQ(screen_state_at(state), nullptr);
    EXPECT_EQ(layer().windows_open(), 0);
    EXPECT_EQ(core::env_count(data::kOpenSetStack), 0);   // its files closed with it
}

TEST_F(Maint, AChangedKeyIsRefusedAndPutBack) {
    open();
    play("click 3002\n");
    ASSERT_EQ(s().mode, maint_mode::kEdit);
    // Key 1 takes no input in edit mode; a statement could still change it.
    ASSERT_EQ(field_store(state, 1, "X9", store_flag::kTyped), 0);
    const std::string before = dir.read("clientes.FD");
    play("click 3008\n");
    EXPECT_EQ(status(), "Modificaci\xF3n de Clave descartada");
    EXPECT_EQ(shown(1), "000001");
    EXPECT_EQ(dir.read("clientes.FD"), before);
}

TEST_F(Maint, TheKeyButtonTurnsThroughTheKeysInSearchMode) {
    open();
    EXPECT_EQ(layer().text(window, control_id::kKeyNumber), "[ 1 ]");
    EXPECT_TRUE(enabled(field_control(1)));
    EXPECT_FALSE(enabled(field_control(2)));
    play("click 3101\n");
    EXPECT_EQ(layer().text(window, control_id::kKeyNumber), "[ 2 ]");
    EXPECT_FALSE(enabled(field_control(1)));
    EXPECT_TRUE(enabled(field_control(2)));
    play("click 3101\n");                          // after the last key, key 1
    EXPECT_EQ(layer().text(window, control_id::kKeyNumber), "[ 1 ]");
    // An empty key moves to the next one.
    play("key Enter\n");
    EXPECT_EQ(s().key_index, 2);
}

TEST_F(Maint, EveryToolbarButtonStaysEnabledInEveryMode) {
    open();
    const int ids[] = {3001, 3002, 3003, 3005, 3006, 3007, 3008, 3010};
    for (const char* steps : {"", "click 3001\n", "click 3002\n"}) {
        play(steps);
        for (const int id : ids) EXPECT_TRUE(enabled(id)) << id << " after " << steps;
    }
    EXPECT_EQ(layer().text(window, 3001), "Nuevo");
    EXPECT_EQ(layer().text(window, 3010), "Borrar");
}

TEST_F(Maint, ANarrowWindowShowsTheSymbolCaptions) {
    dir.make_file("ESTRECHA.PAN", "00202C:\r\n10205010106A\r\n");
    dir.make_file("ESTRECHA.PPN", "FILEDEF$=\",clientes\"\r\nOPEN$=\"clientes\"\r\n");
    open("ESTRECHA");
    const std::pair<int, const char*> captions[] = {{3001, "/ / /"}, {3002, "<<"}, {3003, "<"},  {3005, ">"},
                                                     {3006, ">>"},    {3007, "?"},  {3008, "[x]"}, {3010, "X"}};
    for (const auto& [id, caption] : captions) EXPECT_EQ(layer().text(window, id), caption) << id;
}

TEST_F(Maint, MovesStayInsideTheRangeOfIK1) {
    dir.make_file("ARTICA.PAN", dir.read("ARTICULOS.PAN"));
    dir.make_file("ARTICA.PPN", dir.read("ARTICULOS.PPN") + "IK$(1)=\"'A'\"\r\n");
    open("ARTICA");
    play("click 3006\n");                          // the last article whose code starts with A
    EXPECT_EQ(shown(1), "A002");
    play("click 3005\n");                          // leaving the range ends the move
    EXPECT_EQ(status(), "Fin de fichero");
    play("click 3002\n");
    EXPECT_EQ(shown(1), "A001");
    EXPECT_EQ(shown(5), "120");
}

TEST_F(Maint, ALookupWindowPutsBackTheCallersRecordPositionStatusAndOpenSet) {
    dir.make_file("CLIBUSCA.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("CLIBUSCA.PPN", dir.read("CLIENTES.PPN") + "WINDOWS$=\",'MantMain CLIENTES;1'\"\r\n");
    open("CLIBUSCA");
    play("click 3002\nclick 3005\ntype A medio escribir\n");   // the second customer, changed
    const data::DataFileState before = data::dat_save_state(1);
    const int sets = core::env_count(data::kOpenSetStack);
    // The lookup goes to the last customer and is closed with the close box.
    ASSERT_FALSE(platform::action_script().parse("click 3006\n", "lookup.script"));
    const int caller = state;
    ASSERT_EQ(field_store(caller, 2, "A medio escribir", store_flag::kTyped), 0);
    const data::DataFileState changed = data::dat_save_state(1);
    const std::string on_disk = dir.read("clientes.FD");
    EXPECT_EQ(field_window_open(caller, 2), 0) << error_text();
    // The caller's edit was neither shown as the lookup's nor saved by its move.
    EXPECT_EQ(dir.read("clientes.FD"), on_disk);
    const data::DataFileState after = data::dat_save_state(1);
    EXPECT_EQ(after.buffer, changed.buffer);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.current_key, before.current_key);
    EXPECT_EQ(after.buffer_record, before.buffer_record);
    EXPECT_EQ(core::env_count(data::kOpenSetStack), sets);
    EXPECT_EQ(screen_state_at(caller)->lookup_field, 2);
    EXPECT_EQ(win_top(), window);
}

// A field's text goes into the record only when its value changed: a price
// stored as "6.5" stays so when the description is edited, though the form
// shows it as "6.50"; a price typed anew is stored in the form's way.
TEST_F(Maint, AnUnchangedValueKeepsItsStoredTextInTheRecord) {
    struct Case {
        const char* steps;   // after C100 is found
        const char* price;   // the record's price then
    };
    const Case cases[] = {
        {"type Libro de caja A5\nkey Tab\nkey Tab\nkey Tab\nclick 3008\n", "       6.5"},
        {"key Tab\ntype 6.50\nkey Tab\ntype 4\nclick 3008\n", "       6.5"},
        {"key Tab\ntype 7\nkey Tab\nclick 3008\n", "      7.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        fresh_shop();
        screen_tables_reset();
        open("ARTICULOS");
        play("type C100\nkey Enter\n");
        ASSERT_EQ(s().mode, maint_mode::kEdit);
        EXPECT_EQ(shown(3), "6.50");
        play(c.steps);
        maint_close(state);
        data::dat_close_all();
        const std::string record = dir.read("articulos.FD").substr(4 * 60, 60);
        EXPECT_EQ(record.substr(40, 10), c.price) << record;
    }
}

// A lookup that leaves "value;names" on the selection stack as it opens.
constexpr const char* kPickSet = "SET$=\"_$(34;0;RET$)\"\r\n";

TEST_F(Maint, ASelectionMadeInAFieldsWindowComesBackToTheCallingField) {
    screen_vars_install();
    dir.make_file("CLIPICK.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("CLIPICK.PPN", dir.read("CLIENTES.PPN") + kPickSet);
    dir.make_file("CLIBUSCA.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("CLIBUSCA.PPN", dir.read("CLIENTES.PPN") + "WINDOWS$=\",'MantMain CLIPICK;1'\"\r\n");

    // A maintenance window: the name comes back as typed, into the record too.
    ASSERT_EQ(eval("RET$=\"'Elegido';_NIF$\""), "'Elegido';_NIF$");
    open("CLIBUSCA");
    play("click 3001\n");
    ASSERT_FALSE(platform::action_script().parse("click 3002\n", "lookup.script"));
    EXPECT_EQ(field_window_open(state, 2), 0) << error_text();
    EXPECT_EQ(win_top(), window);
    EXPECT_EQ(field_text(s(), 2), "Elegido");
    EXPECT_EQ(shown(2), "Elegido");
    EXPECT_EQ(eval("FN$TRIM(NOMBRE{clientes})"), "Elegido");
    EXPECT_EQ(core::env_count(kSelectionStack), 0);
    maint_close(state);

    // An Accept form: the code comes back and the field listed is recomputed.
    ASSERT_EQ(eval("RET$=\"'C777';_SCRF2$\""), "'C777';_SCRF2$");
    core::ErrCode built = 0;
    state = test::accept_form_build("'Cliente:':'A6','Nombre:':'A30' /OPEN$=\"clientes\":"
                                    "WINDOWS$=\"'MantMain CLIPICK;1'\":ASSIGN$=\",'Para '+_SCRF1$\"",
                                    0, &window, &built);
    ASSERT_EQ(built, 0) << error_text();
    screen_action_set(&accept_action, nullptr, nullptr);
    layer().activate_window(window);
    ASSERT_FALSE(platform::action_script().parse("click 3006\n", "lookup.script"));
    layer().post_action(window, platform::action::kScanWindow);   // as a scanned code asks
    layer().pump();
    EXPECT_EQ(field_text(s(), 1), "C777");
    EXPECT_EQ(field_text(s(), 2), "Para C777");
    EXPECT_EQ(core::env_count(kSelectionStack), 0);
    form_free(state);
    state = kNoState;
}

TEST_F(Maint, ASelectionLeftLaterIsTakenWhenTheFocusComesBackAndAnOlderOneNever) {
    dir.make_file("CLIBUSCA.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("CLIBUSCA.PPN", dir.read("CLIENTES.PPN") + "WINDOWS$=\",'ExpEval X=1'\"\r\n");
    open("CLIBUSCA");
    play("click 3001\nkey Tab\n");
    ASSERT_EQ(core::env_push(kSelectionStack, core::strval_of("'Viejo'")), 0);
    EXPECT_EQ(field_window_open(state, 2), 0) << error_text();
    EXPECT_EQ(field_text(s(), 2), "");                // the older entry is not this window's
    layer().post_action(window, platform::action::kFieldFocus);
    layer().pump();
    EXPECT_EQ(field_text(s(), 2), "");
    // The window, still open, leaves its selection now.
    ASSERT_EQ(core::env_push(kSelectionStack, core::strval_of("'Tarde'")), 0);
    layer().post_action(window, platform::action::kFieldFocus);
    layer().pump();
    EXPECT_EQ(field_text(s(), 2), "Tarde");
    ASSERT_EQ(core::env_count(kSelectionStack), 1);
    EXPECT_EQ(core::env_top(kSelectionStack).view(), "'Viejo'");
    // Taken once: a later focus changes nothing.
    ASSERT_EQ(field_store(state, 2, "Otro", store_flag::kTyped), 0);
    layer().post_action(window, platform::action::kFieldFocus);
    layer().pump();
    EXPECT_EQ(field_text(s(), 2), "Otro");
    core::env_pop(kSelectionStack);
}

TEST_F(Maint, AFieldsWindowConditionMustAnswerZeroOrOne) {
    struct Case {
        const char* entry;
        core::ErrCode result;
    };
    const Case cases[] = {
        {"'ExpEval X=5;0'", 0},            // 0 empties the field
        {"'ExpEval X=7;1'", 0},            // 1 opens it
        {"'ExpEval X=9;2'", 126},
        {"'ExpEval X=9;'", 126},           // nothing to answer
        {"'Report LISTCLI;1'", 147},       // not a window a field opens
    };
    for (const Case& c : cases) {
        fresh_shop();
        dir.make_file("CLIBUSCA.PAN", dir.read("CLIENTES.PAN"));
        dir.make_file("CLIBUSCA.PPN", dir.read("CLIENTES.PPN") + "WINDOWS$=\"," + std::string(c.entry) + "\"\r\n");
        screen_tables_reset();
        open("CLIBUSCA");
        play("click 3001\nkey Tab\ntype Algo\nkey Tab\n");
        EXPECT_EQ(field_window_open(state, 2), c.result) << c.entry;
    }
    EXPECT_EQ(eval("X"), "7");
}

TEST_F(Maint, BadScreensAndFilesGiveTheirErrorAndLeaveNothingBehind) {
    ASSERT_EQ(eval("FILESEL('articulos;1')"), "");
    int none = kNoState;
    EXPECT_EQ(maint_open("NADA", kMantMenuOptions, &none), 164);
    EXPECT_NE(error_text().find("NADA.PAN"), std::string::npos) << error_text();
    dir.make_file("MALA.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("MALA.PPN", "FILEDEF$=\",,,,,clientes\"\r\nOPEN$=\"clientes,nadie\"\r\n");
    EXPECT_EQ(maint_open("MALA", kMantMenuOptions, &none), 166);
    EXPECT_EQ(none, kNoState);
    EXPECT_EQ(layer().windows_open(), 0);
    EXPECT_EQ(core::env_count(kParamStack), 0);
    // The files open before are open as they were.
    EXPECT_EQ(core::env_count(data::kOpenSetStack), 1);
    EXPECT_TRUE(data::dat_is_open(kArticulos));
    EXPECT_FALSE(data::dat_is_open(1));
}

}  // namespace
}  // namespace vtl::screens

namespace vtl::screens {
namespace {

TEST_F(Maint, TheSearchFormFindsTheFirstRecordThatMeetsItsConditions) {
    open();
    // Town, the fourth item; Tab past the last item confirms.
    ASSERT_FALSE(platform::action_script().parse("key Tab\nkey Tab\nkey Tab\ntype Huesca\nkey Tab\nkey Tab\n", "fnd"));
    play("click 3007\n");
    EXPECT_EQ(s().mode, maint_mode::kEdit);
    EXPECT_EQ(shown(1), "000002");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    ASSERT_FALSE(platform::action_script().parse("key Tab\nkey Tab\nkey Tab\ntype Madrid\nkey Tab\nkey Tab\n", "fnd"));
    play("click 3007\n");
    EXPECT_EQ(s().mode, maint_mode::kSearch);
    EXPECT_EQ(status(), "Fin de fichero");
}

TEST_F(Maint, AScannedCodeIsSetIntoTheFieldAndFound) {
    dir.make_file("ESCANER.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("ESCANER.PPN", dir.read("CLIENTES.PPN") + "SCANSET$=\"'000005'\"\r\n");
    open("ESCANER");
    layer().deliver_action(window, platform::action::kScanMessage);
    EXPECT_EQ(s().mode, maint_mode::kEdit);
    EXPECT_EQ(shown(2), "\xD1" "and\xFA Textil S.A.");
}

TEST_F(Maint, MantAuxPushesAndPopsTheScreensParametersAndRefusesTheRest) {
    open();
    const int depth = core::env_count(kParamStack);
    EXPECT_EQ(maint_aux("1,x"), 0);
    EXPECT_EQ(core::env_count(kParamStack), depth + 1);
    EXPECT_NE(std::string(core::env_top(kParamStack).view()).find("OPEN$=\"clientes\""), std::string::npos);
    EXPECT_EQ(maint_aux("1"), 0);
    EXPECT_EQ(core::env_count(kParamStack), depth);
    EXPECT_EQ(maint_aux("0"), 163);
    EXPECT_EQ(error_text(), "PARM_FILE$");
    EXPECT_EQ(maint_aux("2"), 163);
}

}  // namespace
}  // namespace vtl::screens

namespace vtl::screens {
namespace {

TEST_F(Maint, TheStatementsOptionsAndTheScreensSettingsShapeTheWindow) {
    // Edit mode from the start, over the record the file stands on; the
    // tenth argument is _WMAXROW.
    open("CLIENTES,,,,,,0x76,,,15");
    EXPECT_EQ(s().mode, maint_mode::kEdit);
    EXPECT_EQ(shown(1), "000001");
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::WMaxRow), 15);
    maint_close(state);
    // STATMSG$ naming a message, and the configured button labels.
    dir.make_file("AVISO.PAN", dir.read("CLIENTES.PAN"));
    dir.make_file("AVISO.PPN", dir.read("CLIENTES.PPN") + "STATMSG$=\"'0096'\"\r\n");
    ASSERT_EQ(core::env_set(core::env::kSettings, 9, core::strval_of("N,I,A,S,U,B,G,X")), 0);
    open("AVISO");
    EXPECT_EQ(layer().title(window), "Busqueda [AvPag/RePag] \"Selecci\xF3n de Campos\"");
    EXPECT_EQ(layer().text(window, 3001), "N");
    EXPECT_EQ(layer().text(window, 3010), "X");
    maint_close(state);
    core::env_delete(core::env::kSettings, 9);
    // An empty file starts with a new record; SET$'s second entry fills it.
    dir.make_file("FACT.PAN", "00202N:\r\n10205030106N\r\n10305030308A\r\n");
    dir.make_file("FACT.PPN", "FILEDEF$=\",,facturas\"\r\nOPEN$=\"facturas\"\r\nSET$=\",CLIENTE{facturas}='000002'\"\r\n");
    open("FACT");
    EXPECT_EQ(s().mode, maint_mode::kNew);
    play("click 3001\n");
    EXPECT_EQ(shown(2), "000002");
    // What SET$ put there is no one's typing: moving on writes nothing.
    play("click 3005\n");
    EXPECT_EQ(s().mode, maint_mode::kSearch);
    EXPECT_EQ(eval("FN#FLEN('facturas')"), "");
}

}  // namespace
}  // namespace vtl::screens
