// Opening, showing and closing the 40-field form through the Qt layer, on
// Qt's offscreen platform unless QT_QPA_PLATFORM names another: the screen
// file read, the window with its labels, edits and Ok button created as
// widgets, shown and painted, then destroyed and deleted.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>

#include "core/context.h"
#include "core/env_table.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/os_path.h"
#include "platform/qt/qt_layer.h"
#include "platform/qt/qt_start.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/form.h"
#include "screens/screen_file.h"
#include "screens/window_stack.h"

namespace {

using namespace vtl;

struct QtSession {
    QtSession() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        platform::qt::qt_start(argc, argv);
        layer = new platform::qt::QtLayer;
        platform::window_layer_install(layer);
        core::core_configure(512, core::kKeepCapacity);
        core::core_start();
        expr::sysvars_create();
        core::env_set(core::env::kSettings, core::env::kDocPath,
                      core::strval_of(platform::runtime_path_from_os(SCREEN_FIXTURES)));
        screens::screens_events_install();
        screens::font_register(24, 12, 0, "Lucida Console");
    }
    ~QtSession() {
        screens::win_reset();
        expr::vars_free();
        core::core_stop();
        platform::window_layer_install(nullptr);
        delete layer;
    }
    // Qt keeps the arguments for the life of the application.
    static inline int argc = 1;
    static inline char name[] = "bench_screens_qt";
    static inline char* argv[] = {name, nullptr};
    platform::qt::QtLayer* layer = nullptr;
};

void OpenShowClose40FieldsQt(benchmark::State& state) {
    QtSession session;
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
        // Painted, then gone: the widgets are deleted before the next form.
        QCoreApplication::processEvents();
        screens::win_destroy(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(OpenShowClose40FieldsQt)->Name("qt/open_show_close_40_fields")->Unit(benchmark::kMicrosecond);

}  // namespace
