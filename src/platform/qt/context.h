// The state of the Qt backend, one per process: the application object and
// what the layer keeps between calls. Everything runs on the one
// user-interface thread; nothing here is synchronised.
#pragma once

class QApplication;

namespace vtl::platform::qt {
class QtLayer;
}

namespace vtl::platform::qt {

struct QtContext {
    QApplication* app = nullptr;
    QtLayer* layer = nullptr;   // the layer in force, when Qt serves the run
};

extern QtContext g_qt_context;
inline QtContext& context() { return g_qt_context; }

}  // namespace vtl::platform::qt
