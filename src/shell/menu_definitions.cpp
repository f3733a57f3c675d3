// Menus in definition form: a window definition file whose definition 1
// lists, in CALLER$, the definitions that make the bar. Each definition is
// a submenu when it has MENU$ or CALLER$ (CALLER$ lists its submenus, else
// MENU$'s fields are its items, with EXEC$ their commands and LOAD$ the
// nested definitions some of them stand for), otherwise a command item.
// While the file is read, _COMPAT bit 16 is set: an empty MENU$ falls back
// to SUBMENU$'s first field, else MODULO$ and OPTIONS$, an empty CALLER$
// to MODULOS$. The bit is put back as it was on every path.
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/number_text.h"
#include "core/text_ops.h"
#include "expr/stores/sysvars.h"
#include "screens/param_list.h"
#include "screens/window_definitions.h"
#include "shell/menu_build.h"
#include "shell/menu_load.h"

namespace vtl::shell {

namespace {

namespace cerr = core::err;

constexpr std::int16_t kCompatMenuFallbacks = 16;
// Definitions nest at most this deep (a CALLER$ or LOAD$ cycle is refused).
constexpr int kMaxNesting = 16;

struct Definition {
    std::string menu;     // MENU$
    std::string caller;   // CALLER$
    std::string load;     // LOAD$
    std::string exec;     // EXEC$
};

// Sets _COMPAT bit 16 for its lifetime and restores the bit as it was.
class CompatScope {
public:
    CompatScope() {
        was_ = (expr::sysvar_get(expr::SysVar::Compat) & kCompatMenuFallbacks) != 0;
        expr::sysvar_flag(static_cast<int>(expr::SysVar::Compat), kCompatMenuFallbacks, true);
    }
    ~CompatScope() { expr::sysvar_flag(static_cast<int>(expr::SysVar::Compat), kCompatMenuFallbacks, was_); }
    CompatScope(const CompatScope&) = delete;
    CompatScope& operator=(const CompatScope&) = delete;

private:
    bool was_ = false;
};

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

bool quoted(std::string_view text) {
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
}

std::string unquoted(std::string_view text) {
    return quoted(text) ? std::string(text.substr(1, text.size() - 2)) : std::string(text);
}

std::string upper(std::string_view text) {
    const core::ScratchScope scope;
    const core::StrVal up = core::text_upper(core::strval_of(text));
    return core::strval_error_of(up) == 0 ? std::string(up.view()) : std::string(text);
}

std::string field(std::string_view list, int n) { return std::string(screens::list_entry(list, n)); }

int integer(std::string_view text) {
    const core::ScratchScope scope;
    return core::text_to_int(core::strval_of(trimmed(text)));
}

class DefinitionMenu {
public:
    explicit DefinitionMenu(std::string file) : file_(std::move(file)) {}

    core::ErrCode add_bar() {
        Definition first;
        if (core::ErrCode e = load(file_, 1, &first)) return e;
        const int count = screens::list_entries(first.caller);
        for (int i = 1; i <= count; ++i) {
            const int n = integer(field(first.caller, i));
            if (n == 0) continue;
            if (core::ErrCode e = add_entry(file_, n, "", "", 0, 1)) return e;
        }
        return cerr::kOk;
    }

private:
    core::ErrCode load(const std::string& file, int number, Definition* out) {
        std::string params;
        // A missing file or definition is 164 naming it.
        if (core::ErrCode e = screens::window_definition_load(file, number, &params)) return e;
        out->menu = screens::param_read(params, "MENU$");
        out->caller = screens::param_read(params, "CALLER$");
        out->load = screens::param_read(params, "LOAD$");
        out->exec = screens::param_read(params, "EXEC$");
        if ((expr::sysvar_get(expr::SysVar::Compat) & kCompatMenuFallbacks) != 0) {
            if (out->menu.empty()) out->menu = field(screens::param_read(params, "SUBMENU$"), 1);
            if (out->menu.empty()) {
                const std::string module = screens::param_read(params, "MODULO$");
                const std::string options = screens::param_read(params, "OPTIONS$");
                if (!module.empty() || !options.empty()) out->menu = module + "," + options;
            }
            if (out->caller.empty()) out->caller = screens::param_read(params, "MODULOS$");
        }
        return cerr::kOk;
    }

    void queue(int depth, std::string_view label, std::string_view command, bool title) {
        core::env_push(kDefinitionLineQueue, core::strval_of(menu_line_text(depth, label, command, title)));
    }

    core::ErrCode too_deep(const std::string& file, int number) {
        return core::env_set_error_text(cerr::kSyntaxError,
                                        core::strval_of(file + ":" + std::to_string(number)), false);
    }

    core::ErrCode add_entry(const std::string& file, int number, const std::string& label, const std::string& command,
                            int depth, int nesting) {
        if (nesting > kMaxNesting) return too_deep(file, number);
        Definition d;
        if (core::ErrCode e = load(file, number, &d)) return e;
        const std::string shown = label.empty() ? unquoted(field(d.menu, 1)) : label;
        if (d.menu.empty() && d.caller.empty()) {
            queue(depth, shown, command.empty() ? unquoted(trimmed(field(d.exec, 1))) : command, false);
            return cerr::kOk;
        }
        queue(depth, shown, "", true);
        if (!d.caller.empty()) {
            const int count = screens::list_entries(d.caller);
            for (int i = 1; i <= count; ++i) {
                const int n = integer(field(d.caller, i));
                if (n == 0) continue;
                if (core::ErrCode e = add_entry(file, n, unquoted(field(d.menu, i + 1)), "", depth + 1, nesting + 1))
                    return e;
            }
            return cerr::kOk;
        }
        const std::string prefix = trimmed(field(command, 1)) + " " + trimmed(field(command, 2));
        const bool has_prefix = !trimmed(field(command, 1)).empty() || !trimmed(field(command, 2)).empty();
        return add_items(file, d, has_prefix ? prefix : std::string(), integer(field(command, 3)), depth + 1, nesting);
    }

    core::ErrCode add_items(const std::string& file, const Definition& d, const std::string& prefix, int base,
                            int depth, int nesting) {
        // Without a prefix the first field of MENU$ is the title already queued.
        const int first = prefix.empty() ? 2 : 1;
        const int count = screens::list_entries(d.menu);
        for (int at = first, i = 1; at <= count; ++at, ++i) {
            const std::string label = unquoted(trimmed(field(d.menu, at)));
            const std::string entry = trimmed(field(d.exec, i));
            std::string command;
            if (!entry.empty()) command = quoted(entry) ? unquoted(entry) : upper(entry);
            else command = prefix + "," + std::to_string(base + i);
            const std::string nested = unquoted(trimmed(field(d.load, i)));
            if (!nested.empty()) {
                const std::size_t comma = nested.find(',');
                const std::string nested_file = trimmed(nested.substr(0, comma));
                const int nested_number = comma == std::string::npos ? 0 : integer(nested.substr(comma + 1));
                if (core::ErrCode e = add_entry(nested_file.empty() ? file : nested_file, nested_number, label,
                                                command, depth, nesting + 1))
                    return e;
                continue;
            }
            queue(depth, label, command, false);
        }
        return cerr::kOk;
    }

    std::string file_;
};

}  // namespace

int menu_from_definitions(std::string_view name, core::ErrCode* code) {
    *code = cerr::kOk;
    const std::string file(name.substr(0, name.find(',')));
    const int before = core::env_count(kDefinitionLineQueue);
    const CompatScope compat;
    DefinitionMenu menu(file);
    if (const core::ErrCode e = menu.add_bar()) {
        // Nothing of a menu that failed is built.
        *code = e;
        core::env_truncate(kDefinitionLineQueue, 0);
        return 0xFFFF;
    }
    return core::env_count(kDefinitionLineQueue) - before;
}

}  // namespace vtl::shell
