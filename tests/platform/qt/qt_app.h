// The one QApplication of a Qt test program, made on first use on Qt's
// offscreen platform, so that the tests draw nothing and need no display.
#pragma once

#include <cstdlib>

#include <QApplication>

namespace vtl::test {

inline QApplication& qt_test_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "ventalio-test";
    static char* argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

}  // namespace vtl::test
