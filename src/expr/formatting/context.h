// The process-wide state of the formatting: the private copy of the locale
// text and its parsed form (read through expr/formatting/locale.h), and the
// reader of the system variables that the variable store installs.
// Everything runs on the user-interface thread; nothing here is
// synchronised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vtl::expr {

// Room for the private copy: the Spanish locale takes about 170 bytes.
inline constexpr std::size_t kLocaleTextMax = 1024;
inline constexpr int kMonthCount = 12;

// Positions of the logical letters and words: blank, no, yes.
enum class Logical : int { Blank = 0, No = 1, Yes = 2 };
inline constexpr int kLogicalCount = 3;

// The parsed locale. Its views point into the private copy and stay valid
// until the next locale_refresh().
struct Locale {
    char decimal = '.';
    char thousands = ',';
    std::string_view number_chars;      // characters a typed number may hold
    std::string_view logical_letters;   // typed letters for blank, no, yes
    std::string_view logical_words[kLogicalCount];
    std::string_view months[kMonthCount];
    std::string_view long_date;         // "[D] de [M] de [Y]"
};

using SysVarReader = std::int16_t (*)(int index);

struct FormatContext {
    char locale_text[kLocaleTextMax] = {};
    std::size_t locale_len = 0;
    bool locale_parsed = false;
    Locale locale;
    SysVarReader sysvar = nullptr;   // null: the start-up values (expr/formatting/locale.h)
};

// The one formatting context of the process. Constant-initialised, so it is
// ready before any other static object might use it.
extern FormatContext g_format_context;
inline FormatContext& format_context() { return g_format_context; }

}  // namespace vtl::expr
