/*
 * Builds and serves the system variables of the variable store. sysvars_create makes the store,
 * creates one integer variable per list item with its start value written into typed slot
 * kTypedIntegers, creates the system text variables, and installs sysvar_get as the formatting
 * reader. sysvar_set and sysvar_flag rewrite an integer in place by its element index.
 * kStartValues is computed at compile time from the same list and answers sysvar_start_value.
 * const_key and const_text resolve the "." constant names from fixed tables.
 */
#include "expr/sysvars.h"

#include <array>
#include <cstring>

#include "core/arena.h"
#include "core/lists.h"
#include "core/number_text.h"
#include "expr/locale.h"
#include "expr/var_store.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

// Separates a list item's name from its start value, as in "NAME=24"; an item without it starts at
// 0.
constexpr char kValueMark = '=';

// The start-up values, read from the list once at compile time.
constexpr std::array<std::int16_t, kSysVarCount> start_values() {
    std::array<std::int16_t, kSysVarCount> v{};
    std::size_t at = 0;
    // Walks the list item by item: for "NAME=24" the digits after the mark give n = 2 x 10 + 4 =
    // 24, and at then moves past the separator to the next item.
    for (int i = 0; i < kSysVarCount; ++i) {
        std::size_t end = kSysVarList.find(kVarNameSeparator, at);
        if (end == std::string_view::npos) end = kSysVarList.size();
        const std::string_view item = kSysVarList.substr(at, end - at);
        const std::size_t eq = item.find(kValueMark);
        int n = 0;
        if (eq != std::string_view::npos)
            for (const char c : item.substr(eq + 1)) n = n * 10 + (c - '0');
        v[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(n);
        at = end + 1;
    }
    return v;
}
constexpr std::array<std::int16_t, kSysVarCount> kStartValues = start_values();
// Fails the build when the list's start value for _PRECIS differs from kSysVarPrecisDefault, so a
// read without a store and the constant agree.
static_assert(kStartValues[static_cast<int>(SysVar::Precis)] == kSysVarPrecisDefault);

constexpr std::string_view kConstTextNames = "lf$,tab$,pchr$,null$";
constexpr std::array<std::string_view, 4> kConstTexts = {"\r\n", "\t", "\\", ""};

struct ConstKey {
    std::string_view name;
    std::int32_t value;
};
constexpr std::array<ConstKey, 32> kConstKeys = {{
    {"envron", 0},     {"lang", 0},       {"cmdline", 1},   {"apname", 2},     {"apdesc", 3},
    {"langmodule", 4}, {"docpath", 5},    {"docroot", 5},   {"helppath", 7},   {"funclist", 8},
    {"butlabels", 9},  {"maskparms", 10}, {"datem", 100},   {"datey", 10000},  {"envvar", 9},
    {"maincond", 1},   {"pdfhead", 3},    {"dialog", 7},    {"aux", 31},       {"scrbuf", 32},
    {"fsel", 33},      {"wret", 34},      {"fnparm", 35},   {"usrfil", 36},    {"fileln", 37},
    {"usrfif", 38},    {"top", 36},       {"next", 16},     {"previous", 20},  {"bottom", 32},
    {"noprint", 8192}, {"iscgi", 16384},
}};

// Creates the variable named before the mark. Its 16-bit value (0 without a mark) is then written
// as the element at the index var_create returned, in the integer slot.
ErrCode define_integer(std::string_view item) {
    const std::size_t eq = item.find(kValueMark);
    const std::string_view name = item.substr(0, eq);
    const std::int16_t value =
        eq == std::string_view::npos ? 0 : core::text_to_int(core::strval_of(item.substr(eq + 1)));
    VarRef ref;
    if (ErrCode e = var_create(core::strval_of(name), &ref)) return e;
    return typed_write(kTypedIntegers, ref.index, &value, sizeof value);
}

}  // namespace

ErrCode sysvars_create() {
    if (ErrCode e = vars_create()) return e;
    const core::ScratchScope scope;
    const StrVal integers = core::strval_of(kSysVarList);
    for (int i = 1; i <= kSysVarCount; ++i)
        if (ErrCode e = define_integer(core::list_field(integers, kVarNameSeparator, i).view())) return e;
    const StrVal texts = core::strval_of(kSysTextList);
    for (int i = 1; i <= kSysTextCount; ++i) {
        VarRef ref;
        // Text variables are only created here; no value is written for them.
        if (ErrCode e = var_create(core::list_field(texts, kVarNameSeparator, i), &ref)) return e;
    }
    // Formatting reads _PRECIS, _AUXSTAT and the century variables from
    // here unless another reader was put in place.
    FormatContext& f = format_context();
    if (f.sysvar == nullptr) f.sysvar = static_cast<SysVarReader>(&sysvar_get);
    return err::kOk;
}

std::int16_t sysvar_start_value(int index) {
    if (index < 0 || index >= kSysVarCount) return 0;
    return kStartValues[static_cast<std::size_t>(index)];
}

void sysvar_set(int index, std::int16_t value) {
    if (index < 0 || index >= kSysVarCount) return;
    // Only an element that already exists is rewritten, so this never grows the array, and without
    // a store the value is dropped.
    if (typed_at(kTypedIntegers, static_cast<std::uint32_t>(index)) == nullptr) return;
    typed_write(kTypedIntegers, static_cast<std::uint32_t>(index), &value, sizeof value);
}

bool sysvar_test(int index, std::int16_t mask) { return (sysvar_get(index) & mask) != 0; }

bool sysvar_flag(int index, std::int16_t mask, bool on) {
    const std::int16_t old = sysvar_get(index);
    sysvar_set(index, static_cast<std::int16_t>(on ? (old | mask) : (old & ~mask)));
    // Answers from a fresh read, so it reports whether any bit of the mask is set after the
    // change.
    return sysvar_test(index, mask);
}

bool const_key(StrVal name, std::int32_t* value) {
    for (const ConstKey& k : kConstKeys) {
        if (k.name == name.view()) {
            *value = k.value;
            return true;
        }
    }
    return false;
}

bool const_text(std::string_view name, StrVal* out) {
    const int at = core::list_index(core::strval_of(kConstTextNames), core::strval_of(name), kVarNameSeparator);
    // list_index counts from 1 and answers 0 or less for an unknown name; "pchr$" is item 3 and
    // gives kConstTexts[2].
    if (at <= 0) return false;
    *out = core::strval_of(kConstTexts[static_cast<std::size_t>(at - 1)]);
    return true;
}

}  // namespace vtl::expr
