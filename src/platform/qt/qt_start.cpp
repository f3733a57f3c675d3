#include "platform/qt/qt_start.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <unistd.h>

#include <QApplication>

#include "platform/qt/context.h"

namespace vtl::platform::qt {

namespace {

constexpr char kNoDisplayLine[] =
    "ventalio: no hay pantalla a la que conectar (DISPLAY, WAYLAND_DISPLAY y QT_QPA_PLATFORM "
    "est\xC3\xA1" "n vac\xC3\xAD" "as o no responden); use VENTALIO_UI=headless para trabajar sin "
    "ventanas\n";

bool variable_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0;
}

// While the application is being made, a fatal message of Qt (no platform
// plugin could start, the display named does not answer) ends the run as a
// main window that could not be created, with one line of the program's
// own instead of Qt's abort and its plugin diagnostics.
void start_messages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayLine, stderr);
        std::fflush(stderr);
        ::_exit(kDisplayLost);
    }
}

}  // namespace

bool qt_display_named() {
    return variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY") || variable_set("QT_QPA_PLATFORM");
}

bool qt_started() { return context().app != nullptr; }

std::uint16_t qt_start(int& argc, char** argv) {
    QtContext& c = context();
    if (c.app != nullptr || QApplication::instance() != nullptr) return 0;
    if (!qt_display_named()) {
        std::fputs(kNoDisplayLine, stderr);
        return kNoDisplay;
    }
    const QtMessageHandler previous = qInstallMessageHandler(&start_messages);
    c.app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    return 0;
}

}  // namespace vtl::platform::qt
