// Text crossing into Qt and back: code page 1252 bytes against UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/qt_text.h"

namespace {

using vtl::platform::qt::qt_cp1252;
using vtl::platform::qt::qt_runtime_path;
using vtl::platform::qt::qt_string;

// One text written both as code page 1252 bytes and as UTF-16.
struct RoundTrip {
    std::string cp1252;
    std::u16string utf16;
};

TEST(QtText, CodePageAndUtf16MatchBothWays) {
    const RoundTrip cases[] = {
        {"Contrase\xF1" "a", u"Contrase\u00F1a"},
        {"\x80", u"\u20AC"},                       // a typed euro sign
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},   // undefined bytes keep their value
        {"\x9F\xFF", u"\u0178\u00FF"},
        {"", u""},
    };
    // Each case is converted both ways, so a mapping that loses a byte on the way back fails even
    // when the forward check passes.
    for (const RoundTrip& c : cases) {
        const QString q = qt_string(c.cp1252);
        EXPECT_EQ(q, QString::fromStdU16String(c.utf16)) << c.cp1252;
        EXPECT_EQ(qt_cp1252(q), c.cp1252);
    }
}

TEST(QtText, CharacterWithoutByteBecomesOneQuestionMark) {
    EXPECT_EQ(qt_cp1252(QString::fromStdU16String(u"a\u4E2Db")), "a?b");
    // The emoji is two UTF-16 units, yet it still yields a single '?'.
    EXPECT_EQ(qt_cp1252(QString::fromStdU16String(u"x\U0001F600y")), "x?y");
}

TEST(QtText, ChosenPathArrivesAsTheRuntimeWritesIt) {
    // The slashes turn into backslashes and ñ becomes byte 0xF1.
    EXPECT_EQ(qt_runtime_path(QString::fromStdU16String(u"/srv/a\u00F1o.pdf")), "\\srv\\a\xF1o.pdf");
}

}  // namespace
