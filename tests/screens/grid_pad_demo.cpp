// grid-pad-demo ITEMS ROWS CAPACITY: shows a grid pad built from the field
// items ITEMS (a form text in UTF-8) with ROWS empty rows and room for CAPACITY.
// The confirm prints each line, its cells joined by "|", and ends with 0;
// Esc or the close box ends with 122, a failure with its code. The window
// layer follows the environment (VENTALIO_UI, VENTALIO_SCRIPT,
// VENTALIO_TRANSCRIPT), as for screen-demo.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/context.h"
#include "core/env_table.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/qt/qt_session.h"
#include "platform/text_codec.h"
#include "platform/ui_session.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/grid_pad.h"
#include "screens/window_stack.h"

namespace {

using namespace vtl;

constexpr core::ErrCode kClose = 0x08;

core::ErrCode print_lines(int state, int) {
    const screens::GridPad* pad = screens::grid_pad_of_state(state);
    if (pad == nullptr) return core::err::kInternal;
    for (int line = 1; line <= pad->list.count; ++line) {
        std::string out;
        for (int c = 1; c <= static_cast<int>(pad->list.columns.size()); ++c)
            out += (c > 1 ? "|" : "") + screens::lines_cell(pad->list, pad->list.row(line), c);
        std::printf("%s\n", platform::cp1252_to_utf8(out).c_str());
    }
    return kClose;
}

int show_pad(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: grid-pad-demo ITEMS ROWS CAPACITY\n", stderr);
        return 2;
    }
    core::core_configure(512, core::kKeepCapacity);
    if (core::core_start() != 0 || expr::sysvars_create() != 0) return 145;
    if (const auto problem = platform::ui_session_start()) {
        std::fprintf(stderr, "grid-pad-demo: %s\n", platform::cp1252_to_utf8(problem->text).c_str());
        return problem->code;
    }
    screens::screens_events_install();
    screens::font_register(24, 12, 0, "Lucida Console");
    const std::string fields = platform::utf8_to_cp1252(argv[1]);
    screens::GridPadSetup setup;
    setup.title = "Vencimientos";
    setup.fields = fields;
    setup.rows = std::atoi(argv[2]);
    setup.capacity = std::atoi(argv[3]);
    setup.hook = &print_lines;
    screens::GridPad pad;
    int status = screens::grid_pad_create(setup, &pad);
    if (status != 0) {
        std::fprintf(stderr, "grid-pad-demo: error %d\n", status);
    } else {
        status = screens::grid_pad_serve(pad);
        screens::grid_pad_free(pad);
    }
    screens::win_reset();
    platform::ui_session_stop();
    core::core_stop();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int code = platform::qt::qt_layer_start(argc, argv); code != 0) return code;
    const int status = show_pad(argc, argv);
    platform::qt::qt_layer_stop();
    return status;
}
