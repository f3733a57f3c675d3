// The locale of the formatting and the few settings it reads from the rest
// of the runtime. The locale text lives in the environment table at (0, 0):
// the decimal and thousands separators, the characters a typed number may
// hold, the logical letters and words, then (after a byte 0) the month names
// and the long date template. Formatting never reads (0, 0) directly: it
// reads a private copy that locale_refresh() takes whenever (0, 0) is
// stored, so no view into the environment table is held across a store.
// Until the first refresh, and whenever (0, 0) is empty, the built-in
// default applies.
//
// The system variables formatting depends on (_PRECIS, _AUXSTAT, _COMPAT,
// _BYEAR, _BKYEAR) are read through a reader the variable store installs in the
// formatting's context (expr/formatting/context.h); without one they keep
// their start-up values. Today's date comes from the clock of
// platform/os_clock.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "expr/formatting/context.h"

namespace vtl::expr {

// Point as decimal separator, comma for thousands, English logical letters.
inline constexpr std::string_view kLocaleDefault = ".,'0123456789.-D',' NY','  ,NO,YES'";

// Languages that write and read dates day first; all others go month first.
inline constexpr std::string_view kDayFirstLanguages = "ES,FR,IT";

// Indices of the system variables read here (fixed by their creation order).
namespace sysvar {
inline constexpr int kAuxStat = 0;
inline constexpr int kCompat = 20;
inline constexpr int kPrecis = 32;
inline constexpr int kBaseYear = 33;      // _BYEAR
inline constexpr int kBreakYear = 34;     // _BKYEAR
}  // namespace sysvar

// Their values before the variable store exists.
inline constexpr std::int16_t kDefaultPrecis = 2;
inline constexpr std::int16_t kDefaultBaseYear = 2000;
inline constexpr std::int16_t kDefaultBreakYear = 80;
inline constexpr int kMaxPrecis = 4;

// _AUXSTAT bit: an empty date stays empty instead of becoming today.
inline constexpr int kAuxEmptyDateStaysEmpty = 64;

// Takes a new private copy of (0, 0). The runtime calls it after every store
// into (0, 0). A text longer than kLocaleTextMax is refused with 146 and the
// previous locale stays.
core::ErrCode locale_refresh();

const Locale& locale_current();

// True when the language code in (0, 4) is one of kDayFirstLanguages.
bool locale_day_first();

// A system variable through the installed reader (or its start-up value).
std::int16_t format_sysvar(int index);

// _PRECIS held to the range numbers allow (0 to 4).
int format_precis();

}  // namespace vtl::expr
