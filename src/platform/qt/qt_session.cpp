/*
 * Starts Qt and installs a QtLayer as the window layer in force, and later removes it in reverse
 * order; the layer pointer is kept in the shared Qt context, where qt_layer reads it.
 */
#include "platform/qt/qt_session.h"

#include "platform/qt/context.h"
#include "platform/qt/qt_layer.h"
#include "platform/qt/qt_start.h"
#include "platform/window_layer.h"

namespace vtl::platform::qt {

std::uint16_t qt_layer_start(int& argc, char** argv) {
    QtContext& c = context();
    // A second start, or a run meant to stay headless, answers 0 and leaves the installed layer as
    // it is.
    if (c.layer != nullptr || display_absent()) return 0;
    if (const std::uint16_t code = qt_start(argc, argv); code != 0) return code;
    c.layer = new QtLayer;
    window_layer_install(c.layer);
    return 0;
}

void qt_layer_stop() {
    QtContext& c = context();
    if (c.layer == nullptr) return;
    // Uninstalled before deletion, so the layer is no longer the one in force when it goes away.
    window_layer_install(nullptr);
    delete c.layer;
    c.layer = nullptr;
}

QtLayer* qt_layer() { return context().layer; }

}  // namespace vtl::platform::qt
