// Text between the runtime and Qt: code page 1252 bytes on the runtime's
// side, UTF-16 on Qt's. This is the only place the Qt backend converts;
// everything it hands the runtime is code page 1252 again. Lossless both
// ways, the undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D keeping their
// own code points; a character without a byte becomes "?".
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace vtl::platform::qt {

QString qt_string(std::string_view cp1252);
std::string qt_cp1252(const QString& text);

// A path chosen in a dialog as the runtime writes paths: "\" separators,
// code page 1252 ("/srv/a\u00F1o.pdf" gives "\srv\a\xF1o.pdf").
std::string qt_runtime_path(const QString& os_path);

}  // namespace vtl::platform::qt
