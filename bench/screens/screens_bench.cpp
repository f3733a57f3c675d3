// Opening, showing and closing the 40-field form, through the window layer
// in force (headless here): the screen file read, the window with its
// labels, edits and Ok button created, shown and destroyed.
#include <benchmark/benchmark.h>

#include <string>

#include "core/context.h"
#include "core/env_table.h"
#include "expr/var_lifecycle.h"
#include "platform/headless.h"
#include "platform/os_path.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/form.h"
#include "screens/screen_file.h"
#include "screens/window_stack.h"

namespace {

using namespace vtl;

struct Session {
    Session() {
        core::core_configure(512, core::kKeepCapacity);
        core::core_start();
        expr::sysvars_create();
        core::env_set(core::env::kSettings, core::env::kDocPath,
                      core::strval_of(platform::runtime_path_from_os(SCREEN_FIXTURES)));
        screens::screens_events_install();
        screens::font_register(24, 12, 0, "Lucida Console");
    }
    ~Session() {
        screens::win_reset();
        expr::vars_free();
        core::core_stop();
    }
};

void OpenShowClose40Fields(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        screens::ScreenFile screen;
        if (screens::screen_load("FORM40", &screen) != 0) {
            state.SkipWithError("FORM40 not found");
            break;
        }
        platform::WindowId window = platform::kNoWindow;
        if (screens::form_open(screen, "Cuarenta campos", screens::kNoRuntime, {}, &window) != 0) {
            state.SkipWithError("the form did not open");
            break;
        }
        screens::win_destroy(window);
    }
}
BENCHMARK(OpenShowClose40Fields)->Name("headless/open_show_close_40_fields")->Unit(benchmark::kMicrosecond);

}  // namespace
