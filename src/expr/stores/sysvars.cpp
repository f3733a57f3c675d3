/*
 * Creates the integer and text system variables in a fresh store and reads and writes the integers
 * by index. Start-up values come from the "=n" suffixes of kSysVarList: start_values parses them
 * at compile time into kStartValues, and define_integer parses them again at run time when it
 * creates each variable. sysvars_define must run on an empty store, because a variable's index is
 * just its position in its name list. After that, sysvar_set, sysvar_test and sysvar_flag work on
 * typed integer elements 0 to kSysVarCount-1.
 */
#include "expr/stores/sysvars.h"

#include <array>
#include <cstring>

#include "core/arena.h"
#include "core/lists.h"
#include "core/number_text.h"
#include "expr/formatting/context.h"
#include "expr/formatting/locale.h"
#include "expr/stores/var_store.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

constexpr char kValueMark = '=';

// The start-up values, read from the list once at compile time.
constexpr std::array<std::int16_t, kSysVarCount> start_values() {
    std::array<std::int16_t, kSysVarCount> v{};
    std::size_t at = 0;
    // Walks the list one comma item at a time. An item without '=' keeps 0, and "_DEVHIG=24" gives
    // 24 as the digits accumulate (2, then 2*10+4).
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
// Ties the list's "_PRECIS=2" to kSysVarPrecisDefault, so changing one without the other fails to
// compile.
static_assert(kStartValues[static_cast<int>(SysVar::Precis)] == kSysVarPrecisDefault);


ErrCode define_integer(std::string_view item) {
    const std::size_t eq = item.find(kValueMark);
    const std::string_view name = item.substr(0, eq);
    const std::int16_t value =
        eq == std::string_view::npos ? 0 : core::text_to_int(core::strval_of(item.substr(eq + 1)));
    VarRef ref;
    // Finds or appends the name without asking hook 0 and zeroes its element; the write below then
    // puts the start-up value there.
    if (ErrCode e = var_create(core::strval_of(name), &ref)) return e;
    return typed_write(kTypedIntegers, ref.index, &value, sizeof value);
}

}  // namespace

ErrCode sysvars_define() {
    const core::ScratchScope scope;
    const StrVal integers = core::strval_of(kSysVarList);
    // list_field counts fields from 1, so i runs from 1 to kSysVarCount while the created indices
    // run from 0.
    for (int i = 1; i <= kSysVarCount; ++i)
        if (ErrCode e = define_integer(core::list_field(integers, kVarNameSeparator, i).view())) return e;
    const StrVal texts = core::strval_of(kSysTextList);
    for (int i = 1; i <= kSysTextCount; ++i) {
        VarRef ref;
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
    // Writes only into an element that already exists, so an index past the typed array's count
    // never grows it.
    if (typed_at(kTypedIntegers, static_cast<std::uint32_t>(index)) == nullptr) return;
    typed_write(kTypedIntegers, static_cast<std::uint32_t>(index), &value, sizeof value);
}

bool sysvar_test(int index, std::int16_t mask) { return (sysvar_get(index) & mask) != 0; }

bool sysvar_flag(int index, std::int16_t mask, bool on) {
    const std::int16_t old = sysvar_get(index);
    // Example: old 0b0101 with mask 0b0010 and on gives 0b0111 and true; with mask 0b0100 and off
    // it gives 0b0001 and false.
    sysvar_set(index, static_cast<std::int16_t>(on ? (old | mask) : (old & ~mask)));
    return sysvar_test(index, mask);
}

}  // namespace vtl::expr
