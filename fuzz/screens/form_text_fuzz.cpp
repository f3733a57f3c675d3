// Form texts and parameter lists of arbitrary bytes, parsed and
// built into screen definitions as a shop's forms would be: items and their
// placement, types evaluated, FD$ completed, every per-field setting read,
// with and without the parameter prefix. No input may crash, upset the
// sanitizers or leave the arena above its level. Files the expressions
// write land in a scratch folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/context.h"
#include "expr/stores/var_lifecycle.h"
#include "screens/form_text.h"
#include "screens/param_codes.h"
#include "screens/param_list.h"
#include "screens/screen_def.h"
#include "scratch_session.h"

namespace {

bool start() { return vtl::fuzz::scratch_session_start("form") && vtl::expr::sysvars_create() == vtl::core::err::kOk; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl;
    static const bool started = start();
    if (!started || size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const core::ScratchMark mark = core::arena_push();
    // The first byte chooses the prefix, the rest is the form text.
    const int aux = size > 0 ? static_cast<unsigned char>(text[0]) % 3 : 0;
    screens::param_prefix_set(aux, "BEGIN,STEP");
    const std::string_view form_text = size > 0 ? text.substr(1) : text;
    const screens::FormHalves halves = screens::form_split(form_text);
    std::vector<screens::FormItem> items;
    std::vector<screens::ScreenField> fields;
    if (screens::form_parse(halves.fields, aux == 2, &items, &fields) == core::err::kOk && fields.size() < 200) {
        int def = screens::kNoDef;
        if (screens::screen_def_build(fields, items, {}, halves.params, "", &def) == core::err::kOk) {
            const screens::ScreenDef* d = screens::screen_def_at(def);
            for (int i = 1; d != nullptr && i <= d->field_count; ++i) (void)screens::field_fd_name(*d, i);
            screens::screen_def_release(def);
        }
    }
    for (int code = 0; code <= 117; code += 7) (void)screens::param_by_code(code, code % 4 - 1, halves.params);
    screens::param_prefix_set(0, "");
    screens::screen_tables_reset();
    core::arena_release(mark);
    return 0;
}
