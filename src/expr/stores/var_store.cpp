/*
 * Looks up, creates, reads and writes named variables. A name's characters give its kind
 * (var_kind), which picks one of four comma lists in section 12. The position found by a linear
 * scan of that list is the index into the kind's value store. By-name reads and writes first offer
 * "_" names to hook 0 and fall back to the store, and "." text names to the constants. var_handle
 * resolves a name once so that var_fetch_at and var_store_at reach the value directly while the
 * generation holds.
 */
#include "expr/stores/var_store.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string>

#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/text_format.h"
#include "core/text_ops.h"
#include "expr/values/numbers.h"
#include "expr/stores/constants.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

constexpr char kHookPrefix = '_';
constexpr char kConstPrefix = '.';
// Bytes that would break a name list (or the quote-aware readers of it).
constexpr std::string_view kNameBreakers = ",'\"";
// Upper bound on the length of the "_V" name that var_pair formats.
constexpr std::uint32_t kVarPairNameMax = 16;

std::string_view names_of(int slot) { return core::env_get(kVarNamesSection, slot).view(); }

// Example: in "A,BB,C", "BB" is at 1, while "B" is absent because the field length must match
// exactly. An empty list holds nothing.
std::uint16_t position(std::string_view list, std::string_view name) {
    if (list.empty()) return kVarAbsent;
    std::uint32_t i = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = list.find(kVarNameSeparator, at);
        if (end == std::string_view::npos) end = list.size();
        if (end - at == name.size() && list.compare(at, name.size(), name) == 0)
            return i < kVarAbsent ? static_cast<std::uint16_t>(i) : kVarAbsent;
        if (end == list.size()) return kVarAbsent;
        ++i;
        at = end + 1;
    }
}

std::uint32_t name_count(std::string_view list) {
    if (list.empty()) return 0;
    // One more than the number of commas, so "A,B" holds 2. This count is the index the next
    // created name gets.
    return static_cast<std::uint32_t>(std::count(list.begin(), list.end(), kVarNameSeparator)) + 1;
}

bool valid_name(std::string_view name) {
    // Rejects names that would split a list or confuse its quote-aware readers, and "." names,
    // which belong to the constants.
    return !name.empty() && name[0] != kConstPrefix && name.find_first_of(kNameBreakers) == std::string_view::npos;
}


std::int16_t load16(const void* p) {
    std::int16_t v;
    // memcpy reads the value from a byte buffer without any alignment requirement.
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::int64_t load64(const void* p) {
    std::int64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A value the application's provider answered, read by the name's kind.
ErrCode from_provider(VarKind kind, StrVal text, Value* out) {
    switch (kind) {
        // The provider always answers text: integers go through text_to_int, and numbers through
        // num_from_text, which reports its own parse failure.
        case VarKind::Integer: *out = Value::number(num_from_int(core::text_to_int(text))); return err::kOk;
        case VarKind::Number: *out = Value::number(0); return num_from_text(text, &out->n);
        case VarKind::Text: *out = Value::of_text(text); return err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

VarHook* provider(StrVal name) {
    if (name.len == 0 || name.ptr[0] != kHookPrefix) return nullptr;
    return core::hook_get_as<VarHook>(core::hook::kFieldVars);
}

// The value's type against the kind of the place it goes to.
ErrCode type_check(VarKind kind, const Value& value) {
    // A text value that carries an error passes that error on before any kind check.
    if (value.text && core::strval_error_of(value.s) != err::kOk) return core::strval_error_of(value.s);
    switch (kind) {
        case VarKind::Text: return value.text ? err::kOk : err::kTypeMismatch;
        case VarKind::Integer:
        case VarKind::Number: return value.text ? err::kTypeMismatch : err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode store_by_name(StrVal name, const Value& value) {
    const VarKind kind = var_kind(name);
    if (!valid_name(name.view())) return err::kSyntaxError;
    if (ErrCode e = type_check(kind, value)) return e;
    if (VarHook* hook = provider(name)) {
        // The provider takes every value as text: a number as its
        // canonical text.
        const core::ScratchScope scope;
        const StrVal text = value.text ? value.s : num_to_text_p(value.n);
        if (ErrCode e = core::arena_copy_in(text)) return e;
        // Any answer other than kNotHandled, success included, ends the store here; only "not
        // mine" falls through to the store.
        const ErrCode e = core::strval_error_of(hook(kVarHookWrite, name, core::arena_current()));
        if (e != err::kNotHandled) return e;
    }
    VarRef ref;
    if (ErrCode e = var_create(name, &ref)) return e;
    return var_store_ref(ref, value);
}

ErrCode raised(ErrCode e) {
    // Codes from kFirstError up are also raised with origin VarNmAssign; the code is returned
    // either way.
    if (e >= err::kFirstError) core::err_raise(vtl::core::kRaiseIfFirst, core::Origin::VarNmAssign, e);
    return e;
}

}  // namespace


VarKind var_kind(StrVal name) {
    // The first rule that holds, in the order "@", "(", "$", "#".
    bool paren = false, dollar = false, hash = false;
    for (const char ch : name.view()) {
        if (ch == '@') return VarKind::None;
        paren |= ch == '(';
        dollar |= ch == '$';
        hash |= ch == '#';
    }
    // Example: "A$(1)" is an array, "N#$" a text, "X" an integer, and "A@" no variable at all.
    return paren ? VarKind::Array : dollar ? VarKind::Text : hash ? VarKind::Number : VarKind::Integer;
}

int var_list_slot(VarKind kind) {
    switch (kind) {
        case VarKind::Integer: return 0;
        case VarKind::Number: return 1;
        case VarKind::Text: return 2;
        case VarKind::Array: return 3;
        case VarKind::None: break;
    }
    return -1;
}

VarRef var_find(StrVal name) {
    VarRef ref;
    ref.kind = var_kind(name);
    const int slot = var_list_slot(ref.kind);
    // With no slot or no store the index stays kVarAbsent, which callers treat as absent.
    if (slot < 0 || vars_ready() == nullptr) return ref;
    ref.index = position(names_of(slot), name.view());
    return ref;
}

ErrCode var_create(StrVal name, VarRef* out) {
    const VarKind kind = var_kind(name);
    const int slot = var_list_slot(kind);
    if (slot < 0 || !valid_name(name.view())) return err::kSyntaxError;
    if (vars_ready() == nullptr) return err::kVarNameError;
    const std::string_view list = names_of(slot);
    if (const std::uint16_t at = position(list, name.view()); at != kVarAbsent) {
        *out = VarRef{kind, at};
        return err::kOk;
    }
    // The new index is the current name count, so a name and its value element share a position.
    const std::uint32_t index = name_count(list);
    if (index >= kVarAbsent) return err::kVarNameError;
    // The value's place comes first, so that no name stands without one.
    ErrCode e = err::kOk;
    switch (kind) {
        case VarKind::Integer: {
            const std::int16_t zero = 0;
            e = typed_write(kTypedIntegers, index, &zero, sizeof zero);
            break;
        }
        case VarKind::Number: {
            const std::int64_t zero = 0;
            e = typed_write(kTypedNumbers, index, &zero, sizeof zero);
            break;
        }
        case VarKind::Text:
            if (core::env_set(kVarTextsSection, static_cast<int>(index), core::strval_empty()) != err::kOk)
                e = err::kVarNameError;
            break;
        case VarKind::Array:
        case VarKind::None: break;
    }
    // Every failure to make the value's place is reported as kVarNameError, before the name is
    // added to its list.
    if (e != err::kOk) return err::kVarNameError;
    const core::ScratchScope scope;
    const StrVal joined = core::text_join(core::env_get(kVarNamesSection, slot), std::string_view(&kVarNameSeparator, 1), name);
    if (core::strval_error_of(joined) != 0 || core::env_set(kVarNamesSection, slot, joined) != err::kOk)
        return err::kVarNameError;
    *out = VarRef{kind, static_cast<std::uint16_t>(index)};
    return err::kOk;
}

ErrCode var_store_ref(VarRef ref, const Value& value) {
    // The type is checked before the index, so a mismatched value gives kTypeMismatch even for an
    // absent variable.
    if (ErrCode e = type_check(ref.kind, value)) return e;
    if (ref.index == kVarAbsent) return err::kVarNameError;
    switch (ref.kind) {
        case VarKind::Integer: {
            const std::int16_t v = num_to_int16(value.n);
            return typed_write(kTypedIntegers, ref.index, &v, sizeof v);
        }
        case VarKind::Number: return typed_write(kTypedNumbers, ref.index, &value.n, sizeof value.n);
        case VarKind::Text: return core::env_set(kVarTextsSection, ref.index, value.s);
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode var_fetch(StrVal name, Value* out) {
    *out = Value::number(0);
    // The defaults are set first, so every early return leaves 0 or the empty text behind.
    const VarKind kind = var_kind(name);
    if (kind == VarKind::None || kind == VarKind::Array) return err::kSyntaxError;
    const bool text = kind == VarKind::Text;
    if (text) *out = Value::empty_text();
    if (VarHook* hook = provider(name)) {
        const StrVal answer = hook(kVarHookRead, name, core::strval_empty());
        const ErrCode e = core::strval_error_of(answer);
        // A provider success is parsed by the name's kind; kNotHandled falls through to the
        // constants and the store.
        if (e == err::kOk) return from_provider(kind, answer, out);
        if (e != err::kNotHandled) return e;
    }
    const std::string_view n = name.view();
    if (text && n.size() > 1 && n[0] == kConstPrefix && const_text(n.substr(1), &out->s)) return err::kOk;
    // Without a store, or for an unknown name, the defaults stand and the answer is still kOk.
    if (vars_ready() == nullptr) return err::kOk;
    const std::uint16_t at = position(names_of(var_list_slot(kind)), n);
    if (at == kVarAbsent) return err::kOk;
    switch (kind) {
        case VarKind::Integer:
            // typed_at gives null past the array's count, which leaves the 0 in place.
            if (const char* p = typed_at(kTypedIntegers, at)) out->n = num_from_int(load16(p));
            break;
        case VarKind::Number:
            if (const char* p = typed_at(kTypedNumbers, at)) out->n = load64(p);
            break;
        case VarKind::Text: out->s = core::env_get(kVarTextsSection, at); break;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kOk;
}

ErrCode var_read(StrVal name) {
    Value v;
    if (ErrCode e = var_fetch(name, &v)) return e;
    // Texts go to the arena and numbers to the number stack; on success the answer is v.type().
    if (ErrCode e = v.text ? core::arena_copy_in(v.s) : num_push(v.n)) return e;
    return v.type();
}

ErrCode var_store(StrVal name, const Value& value) { return raised(store_by_name(name, value)); }

ErrCode var_store_int(StrVal name, std::int32_t value) {
    // The integer is scaled by num_unit(); for example, 3 becomes 300 when num_unit() is 100.
    return var_store(name, Value::number(std::int64_t{value} * num_unit()));
}

VarHandle var_handle(StrVal name) {
    VarHandle h;
    h.kind = var_kind(name);
    const std::string_view n = name.view();
    // "_" and "." names get no index or place, because their value must come from the hook or the
    // constants on each access.
    if (n.empty() || n[0] == kHookPrefix || n[0] == kConstPrefix) {
        h.generation = vars_context().generation;
        return h;
    }
    VarsContext* c = vars_ready();
    // The generation is read after vars_ready, which may have just created the store.
    h.generation = vars_context().generation;
    const int slot = var_list_slot(h.kind);
    if (c == nullptr || slot < 0 || h.kind == VarKind::Array) return h;
    const std::uint16_t at = position(names_of(slot), n);
    if (at == kVarAbsent) return h;
    h.index = at;
    switch (h.kind) {
        case VarKind::Integer: h.place = typed_at(kTypedIntegers, at); break;
        case VarKind::Number: h.place = typed_at(kTypedNumbers, at); break;
        case VarKind::Text: h.place = c; break;   // texts are reached by index
        case VarKind::None:
        case VarKind::Array: break;
    }
    return h;
}

ErrCode var_fetch_at(const VarHandle& h, Value* out) {
    // A handle is used only while its generation holds.
    assert(h.generation == vars_generation());
    switch (h.kind) {
        // The handle must be resolved: place is read with no null or index check.
        case VarKind::Integer: *out = Value::number(num_from_int(load16(h.place))); return err::kOk;
        case VarKind::Number: *out = Value::number(load64(h.place)); return err::kOk;
        case VarKind::Text: *out = Value::of_text(core::env_get(kVarTextsSection, h.index)); return err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode var_store_at(const VarHandle& h, const Value& value) {
    assert(h.generation == vars_generation());
    if (ErrCode e = type_check(h.kind, value)) return raised(e);
    // Integers and numbers are written straight into the element's memory, without typed_write's
    // size checks.
    void* place = const_cast<void*>(h.place);
    switch (h.kind) {
        case VarKind::Integer: {
            const std::int16_t v = num_to_int16(value.n);
            std::memcpy(place, &v, sizeof v);
            return err::kOk;
        }
        case VarKind::Number: std::memcpy(place, &value.n, sizeof value.n); return err::kOk;
        case VarKind::Text: return raised(core::env_set(kVarTextsSection, h.index, value.s));
        case VarKind::None:
        case VarKind::Array: break;
    }
    return raised(err::kSyntaxError);
}

ErrCode var_pair(std::int32_t n, VarPair* out) {
    *out = VarPair{};
    const core::ScratchScope scope;
    const StrVal name = core::text_format(kVarPairNameMax, kVarPairPattern, {n});
    const VarRef ref = var_find(name);
    // kVarPairMissing is returned without being raised. A variable that exists but holds the empty
    // text gives first 0 and value 0.
    if (ref.index == kVarAbsent) return kVarPairMissing;
    const StrVal value = core::env_get(kVarTextsSection, ref.index);
    if (value.len == 0) return err::kOk;
    out->first = value.ptr[0];
    // Example: "Y12" gives first 'Y' and value 12.
    out->value = core::text_to_int(core::text_sub(value, 1, value.len));
    return err::kOk;
}

ErrCode vars_define_files(std::span<const std::string_view> file_names) {
    for (std::size_t i = 0; i < file_names.size(); ++i) {
        const core::ScratchScope scope;
        // Example: files {"CLIENTS", "ORDERS"} give the integers clients = 1 and orders = 2. A
        // failed lowering ends the loop with its error.
        const StrVal name = core::text_lower(core::strval_of(file_names[i]));
        if (ErrCode e = core::strval_error_of(name)) return e;
        if (ErrCode e = var_store_int(name, static_cast<std::int32_t>(i + 1))) return e;
    }
    return err::kOk;
}

}  // namespace vtl::expr
