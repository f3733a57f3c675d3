// screen-demo-qt NAME: screen-demo with the Qt layer in force where there
// is a display (or VENTALIO_UI=qt): the same form, handler, script and
// transcript; VENTALIO_SHOT=FILE.png writes the form as it waits.
#include "platform/qt/qt_session.h"

int screen_demo_main(int argc, char** argv);

int main(int argc, char** argv) {
    if (const int code = vtl::platform::qt::qt_layer_start(argc, argv); code != 0) return code;
    const int status = screen_demo_main(argc, argv);
    vtl::platform::qt::qt_layer_stop();
    return status;
}
