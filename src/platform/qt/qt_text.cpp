#include "platform/qt/qt_text.h"

#include <array>

#include <QList>

#include "platform/os_path.h"

namespace vtl::platform::qt {

namespace {

// UTF-16 units of the bytes 0x80 to 0x9F; the undefined ones map to
// themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t unit_of(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t{b}; }

char byte_of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString qt_string(std::string_view cp1252) {
    QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
    QChar* p = out.data();
    for (std::size_t i = 0; i < cp1252.size(); ++i) p[i] = QChar(unit_of(static_cast<unsigned char>(cp1252[i])));
    return out;
}

std::string qt_cp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // Code points, not units: a character outside the first plane is one
    // "?", not two.
    for (const char32_t c : text.toUcs4()) out += byte_of(c);
    return out;
}

std::string qt_runtime_path(const QString& os_path) {
    const QByteArray utf8 = os_path.toUtf8();
    return runtime_path_from_os(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace vtl::platform::qt
