/*
 * Converts text between the runtime's CP1252 bytes and QString, one character at a time through
 * the shared codec, and turns dialog paths into the runtime's own form.
 */
#include "platform/qt/qt_text.h"

#include <QList>

#include "platform/os_path.h"
#include "platform/text_codec.h"

namespace vtl::platform::qt {

QString qt_string(std::string_view cp1252) {
    // The result has one UTF-16 unit per byte, because every CP1252 code point fits in 16 bits.
    QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
    QChar* p = out.data();
    for (std::size_t i = 0; i < cp1252.size(); ++i)
        p[i] = QChar(static_cast<char16_t>(cp1252_code_point(static_cast<unsigned char>(cp1252[i]))));
    return out;
}

std::string qt_cp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Code points, not units: a character outside the first plane is one
    // "?", not two.
    for (const char32_t c : text.toUcs4()) out += cp1252_byte(c);
    return out;
}

// The path is passed as UTF-8 with an explicit length taken from the byte array.
std::string qt_runtime_path(const QString& os_path) {
    const QByteArray utf8 = os_path.toUtf8();
    return runtime_path_from_os(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace vtl::platform::qt
