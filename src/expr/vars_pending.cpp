// A small stand-in for the variable store until the typed stores arrive:
// variables of each kind kept by name, the integer system variables with
// their start-up values, the "." constant keys and texts. It answers as the
// store will for everything the evaluator asks (an unknown name reads as 0
// or the empty text and creates nothing), but keeps no arrays: reading an
// element that was never created gives 0 (147 for a text array, which would
// need a template), storing into one gives 149, and "_name(i)" gives the
// empty text as it does while no application function is installed.
#include <array>
#include <string>
#include <unordered_map>

#include "core/arena.h"
#include "core/lists.h"
#include "expr/numbers.h"
#include "expr/program.h"
#include "expr/vars.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

// System integer names in index order, each optionally with "=value" as its start value; a name's
// position in this list is the index that s.sys, sysvar_get and sysvar_set use.
constexpr std::string_view kSysVarList =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG=24,_DEVWID=80,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,_STAT,"
    "_LASTKEY=4,_SGN,_UPSTAT=1,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,_SCRSTAT,_LMAX,"
    "_LNUM,_LLST,_HNUM,_SAFE,_LB=128,_AUX,_KEYMAP,_SERIAL,_TRACE=1,_PRECIS=2,_BYEAR=2000,_BKYEAR=80,_DX,"
    "_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03";
// Must match the item count of kSysVarList: start_values and store() read exactly this many items.
constexpr int kSysVarCount = 44;

// Names of the "." constant texts; a name's position in this list, counted from 1, picks the
// kConstTexts entry one below it.
constexpr std::string_view kConstTextNames = "lf$,tab$,pchr$,null$";
constexpr std::array<std::string_view, 4> kConstTexts = {"\r\n", "\t", "\\", ""};

struct KeyValue {
    std::string_view name;
    std::int32_t value;
};
// Keys for const_key, matched exactly and case-sensitively by a linear scan; the first equal name
// wins.
constexpr std::array<KeyValue, 32> kKeys = {{
    {"envron", 0},   {"lang", 0},       {"cmdline", 1},   {"apname", 2},   {"apdesc", 3},   {"langmodule", 4},
    {"docpath", 5},  {"docroot", 5},    {"helppath", 7},  {"funclist", 8}, {"butlabels", 9}, {"maskparms", 10},
    {"datem", 100},  {"datey", 10000},  {"envvar", 9},    {"maincond", 1}, {"pdfhead", 3},  {"dialog", 7},
    {"aux", 31},     {"scrbuf", 32},    {"fsel", 33},     {"wret", 34},    {"fnparm", 35},  {"usrfil", 36},
    {"fileln", 37},  {"usrfif", 38},    {"top", 36},      {"next", 16},    {"previous", 20}, {"bottom", 32},
    {"noprint", 8192}, {"iscgi", 16384},
}};

// is_transparent together with std::equal_to<> lets find() take a std::string_view directly,
// without building a std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return text_hash(s); }
};
template <class T>
using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

// The start-up values of the system variables, in their list's order.
constexpr std::array<std::int16_t, kSysVarCount> start_values() {
    std::array<std::int16_t, kSysVarCount> v{};
    int i = 0;
    std::size_t at = 0;
    // After the last item, at lands one past the end, so the loop stops after kSysVarCount items
    // or when the list runs out, leaving later entries 0.
    while (i < kSysVarCount && at <= kSysVarList.size()) {
        std::size_t end = kSysVarList.find(',', at);
        if (end == std::string_view::npos) end = kSysVarList.size();
        const std::string_view item = kSysVarList.substr(at, end - at);
        const std::size_t eq = item.find('=');
        std::int16_t n = 0;
        if (eq != std::string_view::npos)
            for (char c : item.substr(eq + 1)) n = static_cast<std::int16_t>(n * 10 + (c - '0'));
        v[static_cast<std::size_t>(i++)] = n;
        at = end + 1;
    }
    return v;
}

// Read by index on every numeric operation: a plain array, never behind a
// lazy start.
std::array<std::int16_t, kSysVarCount> g_sys = start_values();

struct PendingStore {
    // A reference to g_sys, so a store through the name and sysvar_set write the same array.
    std::array<std::int16_t, kSysVarCount>& sys = g_sys;
    std::array<std::string, kSysVarCount> sys_names;
    // Set on the first call of store(), which then fills sys_names once; the maps start empty.
    bool ready = false;
    ByName<std::int16_t> integers;
    ByName<std::int64_t> numbers;
    ByName<std::string> texts;
};

PendingStore& store() {
    static PendingStore s;
    if (!s.ready) {
        s.ready = true;
        const StrVal list = core::strval_of(kSysVarList);
        for (int i = 0; i < kSysVarCount; ++i) {
            const std::string_view item = core::list_field(list, ',', i + 1).view();
            const std::size_t eq = item.find('=');
            // Keeps each item's name without its "=value" part, so "_DEVHIG=24" is found as
            // "_DEVHIG".
            s.sys_names[i] = std::string(item.substr(0, eq));
        }
    }
    return s;
}

int sysvar_index(std::string_view name) {
    // Only names beginning with "_" can be system variables; any other name skips the linear scan
    // of the 44 names.
    if (name.empty() || name[0] != '_') return -1;
    PendingStore& s = store();
    for (int i = 0; i < kSysVarCount; ++i)
        if (s.sys_names[i] == name) return i;
    return -1;
}

// Find-or-create: a missing key is inserted with a value-initialised T (0 or the empty string), so
// a first store creates the variable.
template <class T>
T& slot(ByName<T>& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) it = map.emplace(std::string(key), T{}).first;
    return it->second;
}

// At 2 decimals, the number 1250 (12.50) gives 1250 / 100 rounded to 13, and -150 gives -2. The
// cast to 16 bits then wraps anything beyond that range.
std::int16_t integer_of(StrVal value) {
    // Rounded half away from zero, then kept to 16 bits as the store does.
    return static_cast<std::int16_t>(num_div_rounded(num_of(value), num_unit()));
}

}  // namespace

// Classifies by which marks occur anywhere in the name, in the priority "@", "(", "$", "#": "A$("
// is an array and "N#@" is not a variable.
VarKind var_kind(StrVal name) {
    bool at = false, paren = false, dollar = false, hash = false;
    for (const char c : name.view()) {
        at |= c == '@';
        paren |= c == '(';
        dollar |= c == '$';
        hash |= c == '#';
    }
    return at ? VarKind::None : paren ? VarKind::Array : dollar ? VarKind::Text : hash ? VarKind::Number : VarKind::Integer;
}

ErrCode var_fetch(StrVal name, VarValue* out) {
    const std::string_view key = name.view();
    PendingStore& s = store();
    *out = VarValue{};
    switch (var_kind(name)) {
        case VarKind::Text: {
            out->text = true;
            out->s = core::strval_empty();
            // A "." text name is first looked up among the constant texts: ".tab$" gives list
            // position 2 and so kConstTexts[1]. An unknown one falls through to the text
            // variables.
            if (key.size() > 1 && key[0] == '.') {
                const StrVal rest{key.data() + 1, static_cast<std::uint16_t>(key.size() - 1)};
                const int at = core::list_index(core::strval_of(kConstTextNames), rest, ',');
                if (at > 0) {
                    out->s = core::strval_of(kConstTexts[at - 1]);
                    return err::kOk;
                }
            }
            if (const auto it = s.texts.find(key); it != s.texts.end()) out->s = core::strval_of(it->second);
            return err::kOk;
        }
        case VarKind::Number:
            if (const auto it = s.numbers.find(key); it != s.numbers.end()) out->n = it->second;
            return err::kOk;
        case VarKind::Integer: {
            std::int16_t i = 0;
            // A system variable name shadows an ordinary integer of the same name. Either value is
            // scaled by num_from_int, so 3 reads as 300 at 2 decimals.
            if (const int at = sysvar_index(key); at >= 0)
                i = s.sys[at];
            else if (const auto it = s.integers.find(key); it != s.integers.end())
                i = it->second;
            out->n = num_from_int(i);
            return err::kOk;
        }
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

VarHandle var_handle(StrVal name) {
    const std::string_view key = name.view();
    PendingStore& s = store();
    VarHandle h;
    h.kind = var_kind(name);
    h.generation = vars_generation();
    // Names beginning with "_" or "." get no place, so system variables and constants are always
    // read by name.
    if (key.empty() || key[0] == '_' || key[0] == '.') return h;
    switch (h.kind) {
        case VarKind::Text:
            // The handle points at the map's value. unordered_map keeps element addresses across
            // inserts and rehashes, and nothing here is erased, so the place stays usable.
            if (const auto it = s.texts.find(key); it != s.texts.end()) h.place = &it->second;
            break;
        case VarKind::Number:
            if (const auto it = s.numbers.find(key); it != s.numbers.end()) h.place = &it->second;
            break;
        case VarKind::Integer:
            if (const auto it = s.integers.find(key); it != s.integers.end()) h.place = &it->second;
            break;
        case VarKind::None:
        case VarKind::Array: break;
    }
    // A name not yet stored comes back with a null place.
    return h;
}

ErrCode var_fetch_at(const VarHandle& h, VarValue* out) {
    *out = VarValue{};
    switch (h.kind) {
        case VarKind::Text:
            out->text = true;
            out->s = core::strval_of(*static_cast<const std::string*>(h.place));
            return err::kOk;
        case VarKind::Number: out->n = *static_cast<const std::int64_t*>(h.place); return err::kOk;
        case VarKind::Integer: out->n = num_from_int(*static_cast<const std::int16_t*>(h.place)); return err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode var_store_at(const VarHandle& h, StrVal value) {
    if (ErrCode e = core::strval_error_of(value)) return e;
    switch (h.kind) {
        case VarKind::Text: *static_cast<std::string*>(const_cast<void*>(h.place)) = std::string(value.view()); return err::kOk;
        case VarKind::Number: *static_cast<std::int64_t*>(const_cast<void*>(h.place)) = num_of(value); return err::kOk;
        case VarKind::Integer: *static_cast<std::int16_t*>(const_cast<void*>(h.place)) = integer_of(value); return err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

// Places in the maps never move and no variable is ever forgotten here.
std::uint32_t vars_generation() { return 1; }

ErrCode var_read(StrVal name) {
    VarValue v;
    if (ErrCode e = var_fetch(name, &v)) return e;
    // A text is copied into the arena and a number is pushed as its 8 bytes, either one becoming
    // the current arena entry.
    return v.text ? core::arena_copy_in(v.s) : num_push(v.n);
}

ErrCode var_store(StrVal name, StrVal value) {
    if (ErrCode e = core::strval_error_of(value)) return e;
    const std::string_view key = name.view();
    PendingStore& s = store();
    switch (var_kind(name)) {
        case VarKind::Text: slot(s.texts, key) = std::string(value.view()); return err::kOk;
        case VarKind::Number: slot(s.numbers, key) = num_of(value); return err::kOk;
        case VarKind::Integer:
            // System variable names write g_sys through s.sys; any other integer name is created
            // on its first store.
            if (const int i = sysvar_index(key); i >= 0)
                s.sys[i] = integer_of(value);
            else
                slot(s.integers, key) = integer_of(value);
            return err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode array_read(StrVal name, std::span<const std::int32_t>) {
    const std::string_view n = name.view();
    // Every "_" name pushes the empty text, whatever the indices.
    if (!n.empty() && n[0] == '_') return core::arena_copy_in(core::strval_empty());
    // Drops the last byte, the "(", so "A#(" is classified as "A#". A number or integer array then
    // pushes 0 at any index.
    const std::string_view element = n.substr(0, n.size() - 1);
    switch (var_kind(core::strval_of(element))) {
        case VarKind::Text: return err::kSyntaxError;  // a new text array needs a template
        case VarKind::Number:
        case VarKind::Integer: return num_push(0);
        default: break;
    }
    return err::kSyntaxError;
}

ErrCode array_store(StrVal, std::span<const std::int32_t>, StrVal) { return err::kDimStructError; }

bool const_key(StrVal name, std::int32_t* value) {
    for (const KeyValue& k : kKeys) {
        if (k.name == name.view()) {
            *value = k.value;
            return true;
        }
    }
    return false;
}

std::int16_t sysvar_get(int index) {
    if (index < 0 || index >= kSysVarCount) return 0;
    // Out-of-range indices read 0, and sysvar_set ignores them.
    return g_sys[static_cast<std::size_t>(index)];
}

void sysvar_set(int index, std::int16_t value) {
    if (index >= 0 && index < kSysVarCount) g_sys[static_cast<std::size_t>(index)] = value;
}

}  // namespace vtl::expr
