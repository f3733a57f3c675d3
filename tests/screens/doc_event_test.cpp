// The events of a document window: the prefixed PRCNAME$ of an event is
// found before the plain one, USR_COND$ must give 1, the text after the
// colon goes to the hook slot before it, and the hook's code is the event's.
#include <gtest/gtest.h>

#include <string>

#include "core/core_fixture.h"
#include "core/hooks.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_lifecycle.h"
#include "screens/doc_event.h"

namespace vtl::screens {
namespace {

// What the hook in slot 9 was handed; it answers 0, or 163 for "FALLA".
std::string& handed() {
    static std::string text;
    return text;
}
core::ErrCode record_hook(core::StrVal text, core::StrVal, int) {
    handed() += std::string(text.view()) + ";";
    return text.view() == "FALLA" ? core::err::kNotHandled : core::err::kOk;
}

class DocEventTest : public test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_EQ(expr::sysvars_create(), 0);
        core::hook_set_as<DocEventHook>(&record_hook, 9);
        handed().clear();
    }
    void TearDown() override {
        core::hook_set(nullptr, 9);
        expr::vars_free();
        CoreTest::TearDown();
    }
};

TEST_F(DocEventTest, EachEventFindsItsProcedure) {
    struct Case {
        const char* params;
        DocEvent event;
        core::ErrCode result;
        const char* handed;
    };
    const Case cases[] = {
        {"PRCNAME$='9:PLAIN' SAVE.PRCNAME$='9:ONSAVE'", DocEvent::Save, 0, "ONSAVE;"},
        {"PRCNAME$='9:PLAIN' SAVE.PRCNAME$='9:ONSAVE'", DocEvent::Load, 0, "PLAIN;"},
        {"PRCNAME$='9:PLAIN' SAVE.PRCNAME$='9:ONSAVE'", DocEvent::Check, 0, "PLAIN;"},
        {"CHECK.PRCNAME$='9:FALLA'", DocEvent::Check, core::err::kNotHandled, "FALLA;"},
        {"CHECK.PRCNAME$='9:FALLA'", DocEvent::Save, 0, ""},
        {"PRCNAME$='9:X' USR_COND$='1>2'", DocEvent::Init, 0, ""},
        {"PRCNAME$='9:X' USR_COND$='2>1'", DocEvent::Init, 0, "X;"},
        {"PRCNAME$='9:X' DELETE.USR_COND$='1>2'", DocEvent::Delete, 0, ""},
        {"PRCNAME$='12:X'", DocEvent::Init, 0, ""},  // an empty slot
        {"", DocEvent::Save, 0, ""},
    };
    for (const Case& c : cases) {
        handed().clear();
        const std::string where = std::string(c.params) + " event " + std::to_string(static_cast<int>(c.event));
        EXPECT_EQ(doc_event(c.params, c.event), c.result) << where;
        EXPECT_EQ(handed(), c.handed) << where;
    }
    // The prefix is put back afterwards.
    EXPECT_EQ(expr::sysvar_get(expr::SysVar::Aux), 0);
}

}  // namespace
}  // namespace vtl::screens
