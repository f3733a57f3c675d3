/*
 * Checks the conversion between code page 1252 and UTF-8, the clamping of exit codes to a process
 * status, and how an argument vector becomes a runtime command line.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/process_args.h"
#include "platform/text_codec.h"

namespace vtl::platform {
namespace {

TEST(TextCodec, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(TextCodec, KnownCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"B\xE1sico", "B\xC3\xA1sico"},
        {"\x80", "\xE2\x82\xAC"},          // euro sign
        {"\xD1", "\xC3\x91"},              // capital N with tilde
        {"\x81", "\xC2\x81"},              // undefined byte keeps its value
    };
    for (auto& [cp, utf8] : cases) {
        EXPECT_EQ(cp1252_to_utf8(cp), utf8);
        EXPECT_EQ(utf8_to_cp1252(utf8), cp);
    }
    // Input that cannot be converted becomes one "?" and conversion goes on, so "\xFF" "b" gives
    // "?b".
    EXPECT_EQ(utf8_to_cp1252("\xE2\x98\x83"), "?");   // a snowman has no byte
    EXPECT_EQ(utf8_to_cp1252("a\xC3"), "a?");        // cut short
    EXPECT_EQ(utf8_to_cp1252("\xFF" "b"), "?b");
}

TEST(ProcessArgs, ExitStatusNeverWraps) {
    // Codes above 255 are clamped rather than reduced modulo 256, so 256 gives 255 and not 0.
    const std::pair<unsigned, int> cases[] = {{0, 0}, {156, 156}, {255, 255}, {256, 255}, {0xFFFF, 255}};
    for (auto& [code, status] : cases) EXPECT_EQ(exit_status(code), status) << code;
}

TEST(ProcessArgs, OptionValuesWithBlanksAreQuoted) {
    const char* argv[] = {"ventalio", "/RUN:PrcExec X.PDC", "--TRACE=8", "-DPATH:'/a b'", "plain word", "/X:"};
    const std::string line = command_line_from_argv(6, argv);
    // The program path in front is not fixed, so the check starts at the first argument.
    const auto first_blank = line.find(" /RUN");
    ASSERT_NE(first_blank, std::string::npos);
    // Only the /RUN value gets double quotes; the single-quoted value and the plain words stay as
    // given.
    EXPECT_EQ(line.substr(first_blank), " /RUN:\"PrcExec X.PDC\" --TRACE=8 -DPATH:'/a b' plain word /X:");
    EXPECT_EQ(line.substr(0, first_blank).find('/'), std::string::npos);  // program path uses "\"
}

}  // namespace
}  // namespace vtl::platform
