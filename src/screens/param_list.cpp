/*
 * Reads settings out of parameter-list text. find_value finds one exactly named entry, and
 * param_read layers the prefixed lookup, the plain lookup and the variable fallback over it. The
 * code-based readers then choose the list: one given by the caller, the top of the window
 * parameter stack, or the current screen definition's own. Every lookup shares the prefix state
 * (_AUX and environment slot 8), so code that changes it can wrap the change in param_prefix_save
 * and param_prefix_restore.
 */
#include "screens/param_list.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/params.h"
#include "expr/language/evaluator.h"
#include "expr/stores/sysvars.h"
#include "expr/stores/var_store.h"
#include "expr/values/numbers.h"
#include "screens/param_codes.h"
#include "screens/screen_def.h"

namespace vtl::screens {

namespace {

constexpr int kPrefixSlot = 8;   // environment (9, 8): the prefix list

std::string prefix_of(int aux) {
    const std::string list(core::env_get(core::env::kEnvVar, kPrefixSlot).view());
    // _AUX is a 1-based place in the prefix list; list_entry gives the empty text for a place
    // below 1 or past the end, and then no prefix is used.
    return std::string(list_entry(list, aux));
}

// The value of an entry exactly named, unquoted for text names.
bool find_value(std::string_view params, std::string_view name, std::string* out) {
    // Only the first kMaxText characters are searched, so an entry lying beyond them is not found.
    if (params.size() > core::kMaxText) params = params.substr(0, core::kMaxText);
    const core::StrVal text = core::strval_of(params);
    const core::ParamSpan span = core::param_find(text, name, 0);
    if (!span.found) return false;
    std::string_view value = params.substr(span.pos, span.len);
    const bool text_name = !name.empty() && name.back() == '$';
    // Quotes are removed only when both ends carry the same quote character and the name ends in
    // "$"; SET$="A,B" gives A,B, while a "%" name keeps its quotes.
    if (text_name && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    out->assign(value);
    return true;
}

// The value of a variable named like the parameter, without "%".
std::string from_variable(std::string_view name) {
    std::string var;
    // Every "%" is dropped and "$" is kept, so MAXLINE% reads the variable MAXLINE and FD$ reads
    // the text variable FD$.
    for (const char c : name)
        if (c != '%') var += c;
    if (var.empty()) return {};
    const core::ScratchScope scope;
    const core::StrVal v = core::strval_of(var);
    // A variable that is absent, or that fails to fetch, gives the empty text, which callers treat
    // like an unset parameter.
    if (expr::var_kind(v) == expr::VarKind::None || expr::var_find(v).index == expr::kVarAbsent) return {};
    expr::Value value;
    if (expr::var_fetch(v, &value) != core::err::kOk) return {};
    if (value.text) return std::string(value.s.view());
    return std::string(expr::num_to_text_p(value.n).view());
}

}  // namespace

std::string_view list_entry(std::string_view list, int n) {
    // Unlike find_value, a list longer than kMaxText is not cut short; it gives nothing at all.
    if (n < 1 || list.size() > core::kMaxText) return {};
    return core::list_field(core::strval_of(list), ',', n).view();
}

int list_entries(std::string_view list) {
    if (list.size() > core::kMaxText) return 0;
    return core::list_count(core::strval_of(list), ',');
}

bool param_present(std::string_view params, std::string_view name) {
    std::string ignored;
    const int aux = expr::sysvar_get(expr::SysVar::Aux);
    // The prefixed entry is tried first, so INVOICE.SET$ wins over a plain SET$ in the same list.
    if (aux != 0) {
        const std::string prefix = prefix_of(aux);
        if (!prefix.empty() && find_value(params, prefix + "." + std::string(name), &ignored)) return true;
    }
    return find_value(params, name, &ignored);
}

std::string param_read(std::string_view params, std::string_view name, int entry) {
    std::string value;
    bool found = false;
    const int aux = expr::sysvar_get(expr::SysVar::Aux);
    if (aux != 0) {
        const std::string prefix = prefix_of(aux);
        if (!prefix.empty()) found = find_value(params, prefix + "." + std::string(name), &value);
    }
    if (!found) found = find_value(params, name, &value);
    // Names holding "(", such as IK$(1), never fall back to a variable.
    if (!found && name.find('(') == std::string_view::npos) value = from_variable(name);
    // The entry is taken from whichever source gave the value, the variable fallback included.
    if (entry <= 0) return value;
    return std::string(list_entry(value, entry));
}

std::string param_by_code(int code, int entry, std::string_view params) {
    const std::string_view name = param_code_name(code);
    if (name.empty()) return {};
    return param_read(params, name, entry);
}

std::string param_of_window(int code, int entry) {
    // The top of environment stack kParamStack is the list of the window that is being built.
    const std::string params(core::env_top(kParamStack).view());
    return param_by_code(code, entry, params);
}

std::string param_of_screen(int code, int entry) {
    const ScreenDef* def = screen_def_current();
    // With no current definition the list is empty, so only the variable fallback can give a
    // value.
    return param_by_code(code, entry, def != nullptr ? std::string_view(def->params) : std::string_view());
}

std::int64_t param_int(std::string_view params, std::string_view name, int entry) {
    const std::string text = param_read(params, name, entry);
    // An empty value gives 0 without evaluating anything; any other value is evaluated, so
    // BEGINFLD%:2+1 gives 3.
    if (text.empty()) return 0;
    const core::ScratchScope scope;
    return expr::expr_int(core::strval_of(text));
}

std::int64_t param_as_int(int code, int entry) {
    const std::string text = param_of_window(code, entry);
    if (text.empty()) return 0;
    const core::ScratchScope scope;
    return expr::expr_int(core::strval_of(text));
}

std::string param_name(int code) {
    const std::string name(param_code_name(code));
    const int aux = expr::sysvar_get(expr::SysVar::Aux);
    // With _AUX at 0, or an empty prefix entry, the plain name is returned.
    if (aux == 0 || name.empty()) return name;
    const std::string prefix = prefix_of(aux);
    return prefix.empty() ? name : prefix + "." + name;
}

void param_prefix_set(int aux, std::string_view list) {
    expr::sysvar_set(expr::SysVar::Aux, static_cast<std::int16_t>(aux));
    core::env_set(core::env::kEnvVar, kPrefixSlot, core::strval_of(list));
}

std::string param_prefix_save() {
    const std::uint16_t aux = static_cast<std::uint16_t>(expr::sysvar_get(expr::SysVar::Aux));
    std::string out;
    // _AUX is stored low byte first: _AUX 3 is saved as the bytes 0x03 and 0x00, followed by the
    // prefix list.
    out += static_cast<char>(aux & 0xFF);
    out += static_cast<char>(aux >> 8);
    out += core::env_get(core::env::kEnvVar, kPrefixSlot).view();
    return out;
}

void param_prefix_restore(std::string_view saved) {
    // A saved text shorter than two bytes restores no prefix: _AUX 0 and an empty list.
    if (saved.size() < 2) {
        param_prefix_set(0, "");
        return;
    }
    // The int16 cast keeps the sign, so a saved 0xFF 0xFF comes back as -1.
    const int aux = static_cast<std::int16_t>(static_cast<unsigned char>(saved[0]) |
                                              (static_cast<unsigned char>(saved[1]) << 8));
    param_prefix_set(aux, saved.substr(2));
}

}  // namespace vtl::screens
