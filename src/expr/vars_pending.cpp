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
#include "expr/vars.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

constexpr std::string_view kSysVarList =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG=24,_DEVWID=80,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,_STAT,"
    "_LASTKEY=4,_SGN,_UPSTAT=1,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,_SCRSTAT,_LMAX,"
    "_LNUM,_LLST,_HNUM,_SAFE,_LB=128,_AUX,_KEYMAP,_SERIAL,_TRACE=1,_PRECIS=2,_BYEAR=2000,_BKYEAR=80,_DX,"
    "_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03";
constexpr int kSysVarCount = 44;

constexpr std::string_view kConstTextNames = "lf$,tab$,pchr$,null$";
constexpr std::array<std::string_view, 4> kConstTexts = {"\r\n", "\t", "\\", ""};

struct KeyValue {
    std::string_view name;
    std::int32_t value;
};
constexpr std::array<KeyValue, 32> kKeys = {{
    {"envron", 0},   {"lang", 0},       {"cmdline", 1},   {"apname", 2},   {"apdesc", 3},   {"langmodule", 4},
    {"docpath", 5},  {"docroot", 5},    {"helppath", 7},  {"funclist", 8}, {"butlabels", 9}, {"maskparms", 10},
    {"datem", 100},  {"datey", 10000},  {"envvar", 9},    {"maincond", 1}, {"pdfhead", 3},  {"dialog", 7},
    {"aux", 31},     {"scrbuf", 32},    {"fsel", 33},     {"wret", 34},    {"fnparm", 35},  {"usrfil", 36},
    {"fileln", 37},  {"usrfif", 38},    {"top", 36},      {"next", 16},    {"previous", 20}, {"bottom", 32},
    {"noprint", 8192}, {"iscgi", 16384},
}};

struct PendingStore {
    std::array<std::int16_t, kSysVarCount> sys{};
    std::array<std::string, kSysVarCount> sys_names;
    bool ready = false;
    std::unordered_map<std::string, std::int16_t> integers;
    std::unordered_map<std::string, std::int64_t> numbers;
    std::unordered_map<std::string, std::string> texts;
};

PendingStore& store() {
    static PendingStore s;
    if (!s.ready) {
        s.ready = true;
        const StrVal list = core::strval_of(kSysVarList);
        for (int i = 0; i < kSysVarCount; ++i) {
            const std::string_view item = core::list_field(list, ',', i + 1).view();
            const std::size_t eq = item.find('=');
            s.sys_names[i] = std::string(item.substr(0, eq));
            s.sys[i] = 0;
            if (eq != std::string_view::npos)
                for (char c : item.substr(eq + 1)) s.sys[i] = static_cast<std::int16_t>(s.sys[i] * 10 + (c - '0'));
        }
    }
    return s;
}

int sysvar_index(std::string_view name) {
    if (name.empty() || name[0] != '_') return -1;
    PendingStore& s = store();
    for (int i = 0; i < kSysVarCount; ++i)
        if (s.sys_names[i] == name) return i;
    return -1;
}

std::int16_t integer_of(StrVal value) {
    // Rounded half away from zero, then kept to 16 bits as the store does.
    return static_cast<std::int16_t>(num_div_rounded(num_of(value), num_unit()));
}

}  // namespace

VarKind var_kind(StrVal name) {
    const std::string_view n = name.view();
    if (n.find('@') != std::string_view::npos) return VarKind::None;
    if (n.find('(') != std::string_view::npos) return VarKind::Array;
    if (n.find('$') != std::string_view::npos) return VarKind::Text;
    if (n.find('#') != std::string_view::npos) return VarKind::Number;
    return VarKind::Integer;
}

ErrCode var_read(StrVal name) {
    const std::string key(name.view());
    PendingStore& s = store();
    switch (var_kind(name)) {
        case VarKind::Text: {
            if (key.size() > 1 && key[0] == '.') {
                const StrVal rest{key.data() + 1, static_cast<std::uint16_t>(key.size() - 1)};
                const int at = core::list_index(core::strval_of(kConstTextNames), rest, ',');
                if (at > 0) return core::arena_copy_in(core::strval_of(kConstTexts[at - 1]));
            }
            const auto it = s.texts.find(key);
            return core::arena_copy_in(it == s.texts.end() ? core::strval_empty() : core::strval_of(it->second));
        }
        case VarKind::Number: {
            const auto it = s.numbers.find(key);
            return num_push(it == s.numbers.end() ? 0 : it->second);
        }
        case VarKind::Integer: {
            if (const int i = sysvar_index(key); i >= 0) return num_push_int(s.sys[i]);
            const auto it = s.integers.find(key);
            return num_push_int(it == s.integers.end() ? 0 : it->second);
        }
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode var_store(StrVal name, StrVal value) {
    if (ErrCode e = core::strval_error_of(value)) return e;
    const std::string key(name.view());
    PendingStore& s = store();
    switch (var_kind(name)) {
        case VarKind::Text: s.texts[key] = std::string(value.view()); return err::kOk;
        case VarKind::Number: s.numbers[key] = num_of(value); return err::kOk;
        case VarKind::Integer:
            if (const int i = sysvar_index(key); i >= 0)
                s.sys[i] = integer_of(value);
            else
                s.integers[key] = integer_of(value);
            return err::kOk;
        case VarKind::None:
        case VarKind::Array: break;
    }
    return err::kSyntaxError;
}

ErrCode array_read(StrVal name, std::span<const std::int32_t>) {
    const std::string_view n = name.view();
    if (!n.empty() && n[0] == '_') return core::arena_copy_in(core::strval_empty());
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
    return store().sys[index];
}

void sysvar_set(int index, std::int16_t value) {
    if (index >= 0 && index < kSysVarCount) store().sys[index] = value;
}

}  // namespace vtl::expr
