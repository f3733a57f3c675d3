// The document-type list on the headless layer: shown over the BEGINFLD%
// field only when DOCTYPETXT$ has more than one entry, the arrow and page
// keys choosing the previous or next entry and storing it into the field,
// the list gone when the field is left.
#include <string>

#include "screens/accept.h"
#include "screens/doc_type_list.h"
#include "screens/field_store.h"
#include "screens/geometry.h"
#include "screens/window_stack.h"
#include "screens_fixture.h"

namespace vtl::screens {
namespace {

using platform::Key;

class DocTypeListTest : public test::ScreensTest {
protected:
    void TearDown() override {
        if (state != kNoState) form_free(state);
        screen_tables_reset();
        test::ScreensTest::TearDown();
    }
    // A form of two fields, the type and the number, with these
    // parameters; not served.
    void build(std::string_view params) {
        geom_set_margins(2, 1, 2, -1);
        WindowRuntime runtime;
        runtime.action = &accept_action;
        WindowOpen open;
        open.runtime = runtime_add(runtime);
        EXPECT_EQ(win_open(open, &window), 0);
        const std::string form = "'Tipo:':'A10':TIPO$,'Numero:':'A6':NUM$ /" + std::string(params);
        ASSERT_EQ(accept_win_select(form, accept_flag::kSizeToForm, &state), 0);
        ASSERT_EQ(screen_set_win(0), 0);
    }
    bool shown() const { return layer().control_record(window, kDocTypeListControl) != nullptr; }
    std::string type() const { return field_text(*screen_state_at(state), 1); }

    int state = kNoState;
    platform::WindowId window = platform::kNoWindow;
};

constexpr std::string_view kThree = "BEGINFLD%=1:DOCTYPETXT$=\"Albaran, 'Factura',Pedido\"";

TEST_F(DocTypeListTest, TheKeysChooseAnEntryAndStoreItIntoTheField) {
    build(kThree);
    DocTypeList list;
    ASSERT_EQ(doc_type_list_follow(list, state, 1), 0);
    ASSERT_TRUE(shown());
    const platform::HeadlessControl* rec = layer().control_record(window, kDocTypeListControl);
    EXPECT_EQ(rec->def.kind, platform::ControlKind::DropDown);
    EXPECT_EQ(rec->def.items, (std::vector<std::string>{"Albaran", "Factura", "Pedido"}));
    EXPECT_EQ(rec->def.cells.row, screen_def_at(screen_state_at(state)->def)->fields[0].row + 1);
    EXPECT_EQ(layer().selection(window, kDocTypeListControl), -1);
    struct Step {
        Key key;
        const char* stored;
    };
    const Step steps[] = {
        {Key::Down, "Albaran"},  // from no choice, the first
        {Key::PageDown, "Factura"}, {Key::Down, "Pedido"},
        {Key::Down, "Pedido"},   // the last stays
        {Key::Up, "Factura"},    {Key::PageUp, "Albaran"},
        {Key::Up, "Albaran"},    // the first stays
    };
    for (const Step& s : steps) {
        core::ErrCode e = -1;
        EXPECT_TRUE(doc_type_list_key(list, s.key, &e));
        EXPECT_EQ(e, 0);
        EXPECT_EQ(type(), s.stored);
        EXPECT_EQ(list.entries[static_cast<std::size_t>(layer().selection(window, kDocTypeListControl))], s.stored);
    }
    // Other keys are the window's.
    EXPECT_FALSE(doc_type_list_key(list, Key::Enter, nullptr));
    // Leaving the field removes the list; coming back chooses the entry
    // the field holds.
    ASSERT_EQ(doc_type_list_follow(list, state, 2), 0);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(doc_type_list_key(list, Key::Down, nullptr));
    ASSERT_EQ(field_store(state, 1, "Pedido", store_flag::kTyped), 0);
    ASSERT_EQ(doc_type_list_follow(list, state, 1), 0);
    EXPECT_EQ(layer().selection(window, kDocTypeListControl), 2);
    // An entry picked with the mouse: the next key steps from it, and
    // leaving the field stores it.
    layer().set_selection(window, kDocTypeListControl, 0);
    EXPECT_TRUE(doc_type_list_key(list, Key::Down, nullptr));
    EXPECT_EQ(type(), "Factura");
    layer().set_selection(window, kDocTypeListControl, 0);
    ASSERT_EQ(doc_type_list_follow(list, state, 2), 0);
    EXPECT_EQ(type(), "Albaran");
    EXPECT_FALSE(shown());
    ASSERT_EQ(doc_type_list_follow(list, state, 1), 0);
    doc_type_list_remove(list);
    EXPECT_FALSE(shown());
}

TEST_F(DocTypeListTest, OnlyTheBeginFieldWithSeveralEntriesGetsTheList) {
    struct Case {
        std::string_view params;
        int field;
        bool applies;
    };
    const Case cases[] = {
        {kThree, 1, true},
        {kThree, 2, false},
        {"BEGINFLD%=2:DOCTYPETXT$=\"Albaran,Factura\"", 2, true},
        {"BEGINFLD%=1:DOCTYPETXT$=\"Albaran\"", 1, false},
        {"BEGINFLD%=1", 1, false},
        {"DOCTYPETXT$=\"Albaran,Factura\"", 1, false},
    };
    for (const Case& c : cases) {
        build(c.params);
        DocTypeList list;
        EXPECT_EQ(doc_type_list_applies(state, c.field), c.applies) << c.params;
        ASSERT_EQ(doc_type_list_follow(list, state, c.field), 0) << c.params;
        EXPECT_EQ(shown(), c.applies) << c.params;
        doc_type_list_remove(list);
        form_free(state);
        state = kNoState;
    }
}

}  // namespace
}  // namespace vtl::screens
