/*
 * Builds and resolves runtime paths with "\" separators, works out the seven folder kinds from
 * settings in section 0 of the environment table, expands percent macros in file names, finds a
 * file in a comma-separated list of folders, and creates folders with their missing parents.
 * folders_init writes the definitions and help settings that folder_path later reads. path_expand
 * replaces folder and Windows macros in its own loop. At the first name it does not know, it hands
 * the whole text to env_expand_macros.
 */
#include "core/paths.h"

#include <array>

#include "core/arena.h"
#include "core/cmdline.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "platform/os_dir.h"
#include "platform/os_env.h"
#include "platform/os_path.h"

namespace vtl::core {

namespace {

// Position i names folder kind i+1, the number path_expand passes to folder_path, so the order
// must follow FolderKind.
constexpr std::array<std::string_view, kFolderKinds> kFolderNames = {
    "APPPATH_RUNPATH", "APPPATH_DEFAULT", "APPPATH_DATA", "APPPATH_DOCS",
    "APPPATH_HELP",    "APPPATH_BACKUP",  "APPPATH_BACKREL"};

// Names that path_expand reads from the process environment. windows_name matches them exactly
// first, then without regard to case.
constexpr std::array<std::string_view, 10> kWindowsNames = {
    "ALLUSERSPROFILE", "APPDATA",    "CommonProgramFiles", "HOMEDRIVE", "HOMEPATH",
    "ProgramFiles",    "SYSTEMDRIVE", "SystemRoot",        "TEMP",      "USERPROFILE"};

// Settings macros: position i reads (0, i); the fourth entry is one name.
constexpr std::array<std::string_view, 6> kSettingNames = {
    "COMMANDLINE", "APNAME", "APDESCRIP", "LANGMODULE.DOCPATH", "DATAPATH", "HELPPATH"};

// Position j reads comma field j+1 of the database setting, taken as a literal by literal_field.
constexpr std::array<std::string_view, 4> kDatabaseNames = {
    "DATABASE_HOST", "DATABASE_DBNAME", "DATABASE_USER", "DATABASE_PASSW"};

// Expansion ends after this many replacements even when values keep
// bringing macros back.
constexpr int kMaxExpansions = 256;

// An owned copy, so the result outlives any scratch scope. An error value in the slot gives the
// empty text, because view() of a null pointer is empty.
std::string setting(int slot) { return std::string(env_get(env::kSettings, slot).view()); }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char_lower(c);
    return out;
}

// Drive and folder of a path: everything before its last component.
std::string folder_part(std::string_view path) {
    // Keeps everything up to where os_path_name_start says the last component begins, so a
    // separator before that component stays in the result.
    return std::string(path.substr(0, platform::os_path_name_start(path)));
}

std::string current_folder() { return platform::os_current_dir(); }

// The search resumes after the inserted value, so a value that contains the pattern is not
// replaced again and the loop ends. An empty pattern would match at every position, so it returns
// at once.
void replace_all_plain(std::string& text, std::string_view pattern, std::string_view value) {
    if (pattern.empty()) return;
    std::size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string::npos) {
        text.replace(at, pattern.size(), value);
        at += value.size();
    }
}

// Field n counts from 1. The field lives in the scratch arena, so it is copied into a std::string
// before the scope closes.
std::string literal_field(std::string_view list, int n) {
    ScratchScope scope;
    return std::string(text_literal(list_field(strval_of(list), ',', n)).view());
}

// A settings name reads slot position+1 and a database name reads its comma field. Any other name
// gives the empty text, so env_expand_macros turns an unknown macro into nothing.
std::string setting_macro(std::string_view name) {
    for (std::size_t i = 0; i < kSettingNames.size(); ++i) {
        if (kSettingNames[i] != name) continue;
        const int slot = static_cast<int>(i) + 1;
        if (slot == env::kApName) {
            // The application prefix: two characters of the code.
            const std::string code = setting(env::kApName);
            // Cuts at the first ':' (npos keeps the whole code), then keeps at most two
            // characters: "AB12:xyz" gives "AB12", then "AB".
            return code.substr(0, code.find(':')).substr(0, 2);
        }
        return setting(slot);
    }
    for (std::size_t j = 0; j < kDatabaseNames.size(); ++j)
        if (kDatabaseNames[j] == name) return literal_field(setting(env::kDatabase), static_cast<int>(j) + 1);
    return {};
}

// The exact pass avoids building lower-case copies for the usual spelling. The second pass lowers
// both sides on every call.
bool windows_name(std::string_view name) {
    for (std::string_view w : kWindowsNames)
        if (w == name) return true;
    const std::string low = lower(name);
    for (std::string_view w : kWindowsNames)
        if (lower(w) == low) return true;
    return false;
}

}  // namespace

// Example: "C:/a" and "b/c" give "C:\a\b\c". An empty side adds no separator, so "" and "b" give
// "b".
std::string path_join(std::string_view left, std::string_view right) {
    std::string l(left);
    std::string r(right);
    for (char& c : l)
        if (c == '/') c = '\\';
    for (char& c : r)
        if (c == '/') c = '\\';
    if (!l.empty() && l.back() != '\\' && !r.empty() && r.front() != '\\') l += '\\';
    return l + r;
}

// Each leading ".." field strips one trailing separator from the base, unless the base is a single
// character or a drive root like "C:\". folder_part then drops its last component. Example: base
// "C:\x\y\" and "..\data" give "C:\x\y", then "C:\x\", then "C:\x\data".
std::string path_resolve(std::string_view base, std::string_view relative) {
    std::string b(base);
    std::string_view rel = relative;
    while (rel == ".." || rel.starts_with("..\\") || rel.starts_with("../")) {
        // ".." names the parent of the folder itself, written with or
        // without its closing "\".
        if (b.size() > 1 && (b.back() == '\\' || b.back() == '/') && !(b.size() == 3 && b[1] == ':')) b.pop_back();
        b = folder_part(b);
        // A bare ".." is only two characters long, so it is removed whole.
        rel.remove_prefix(rel.size() >= 3 ? 3 : rel.size());
    }
    std::string out = path_join(b, rel);
    replace_all_plain(out, "\\.\\", "\\");
    // Only a base such as "." leaves a leading ".\" after joining: base "." and "x" give "x".
    if (out.starts_with(".\\") && !b.empty()) out.erase(0, 2);
    return out;
}

std::string folder_path(int kind) {
    switch (kind) {
        case 1: {
            ScratchScope scope;
            // The program is the first space-separated field of the command line, trimmed and
            // unquoted. Its folder part is the run path.
            const StrVal program = list_field(env_get(env::kSettings, env::kCmdLine), ' ', 1);
            return folder_part(text_unquote(text_trim(program, kTrimBoth)).view());
        }
        case 2: return setting(env::kDocPath);
        case 3: {
            // Programs on a local drive (below "F", or Linux paths without
            // a drive) keep common data beside the documents folder; those
            // on a network drive beside the definitions.
            const std::string program = folder_path(1);
            // A path without "X:" at its start, such as "/opt/app/", counts as local.
            const bool has_drive = program.size() >= 2 && program[1] == ':';
            const bool network = has_drive && static_cast<unsigned char>(program[0]) >= 'F';
            // Example: "C:\prog\" is local, so the result is the Docs folder resolved with
            // "..\data". "G:\prog\" takes the definitions folder instead.
            return path_resolve(network ? setting(env::kDocPath) : folder_path(4), "..\\data");
        }
        case 4: {
            const std::string docs = setting(env::kDocsFolder);
            return docs.empty() ? current_folder() : docs;
        }
        case 5: {
            const std::string help = setting(env::kHelpPath);
            return help.empty() ? path_resolve(setting(env::kDocPath), "Help") : help;
        }
        // No fallback here: an empty documents setting gives the relative "Backups".
        case 6: return path_resolve(setting(env::kDocsFolder), "Backups");
        case 7: {
            const std::string db = setting(env::kDatabase);
            // The layout is current folder, then "Backups", then the database host field, then the
            // database name field, each joined with path_join.
            return path_join(path_join(path_join(current_folder(), "Backups"), literal_field(db, 1)),
                             literal_field(db, 2));
        }
        default: return {};
    }
}

// The definitions folder is set before help, because folder_path(5) falls back on it when the help
// setting is empty.
ErrCode folders_init(int mode) {
    if (mode == 1) {
        if (env_get(env::kSettings, env::kDocPath).len == 0) {
            if (ErrCode e = env_set(env::kSettings, env::kDocPath, strval_of(folder_path(1)))) return e;
        }
    } else {
        std::string apps = "..\\APPS";
        // The text is fixed and begins with '.', so it is always resolved against the current
        // folder.
        if (apps.empty() || apps.front() == '.') apps = path_resolve(current_folder(), apps);
        bool given = false;
        ScratchScope scope;
        // When DPATH is given, its value wins even if it is empty.
        const StrVal dpath = option_value(Option::DPath, &given);
        const std::string folder = given ? std::string(dpath.view()) : apps;
        if (ErrCode e = env_set(env::kSettings, env::kDocPath, strval_of(folder))) return e;
    }
    // Any mode but 1 always rewrites the help folder. Mode 1 fills it only when unset.
    if (mode != 1 || env_get(env::kSettings, env::kHelpPath).len == 0)
        return env_set(env::kSettings, env::kHelpPath, strval_of(folder_path(5)));
    return err::kOk;
}

// Each round takes the first %...% pair and replaces every copy of that macro. The 256-round limit
// stops values that keep bringing macros back.
std::string path_expand(std::string_view input) {
    std::string text(input);
    for (int round = 0; round < kMaxExpansions; ++round) {
        const auto open = text.find('%');
        if (open == std::string::npos) break;
        const auto close = text.find('%', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        std::string value;
        bool known = false;
        for (std::size_t i = 0; i < kFolderNames.size(); ++i) {
            if (kFolderNames[i] == name) {
                value = folder_path(static_cast<int>(i) + 1);
                known = true;
            }
        }
        if (!known && !name.empty() && windows_name(name)) {
            // A Windows name missing from the process environment expands to the empty text.
            value = platform::os_env_get(name).value_or(std::string());
            known = true;
        }
        // The remaining text goes on as it stands. Folder or Windows macros after the unknown name
        // then reach setting_macro, which knows none of them, so they expand to nothing.
        if (!known) return env_expand_macros(text);
        replace_all_plain(text, "%" + name + "%", value);
    }
    return text;
}

// `from` moves past a macro only when text_replace leaves the text unchanged. After a real
// replacement the next search starts again from the same position.
std::string env_expand_macros(std::string_view input) {
    std::string text(input);
    std::size_t from = 0;
    for (int round = 0; round < kMaxExpansions; ++round) {
        const auto open = text.find('%', from);
        if (open == std::string::npos) break;
        const auto close = text.find('%', open + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        // "%%" ends all expansion; the text after it is left as it is.
        if (name.empty()) break;
        const std::string value = setting_macro(name);
        ScratchScope scope;
        const std::string macro = "%" + name + "%";
        const StrVal replaced = text_replace(strval_of(text), strval_of(macro), strval_of(value), false);
        // An error value from text_replace stops expansion, and the text expanded so far is
        // returned.
        if (strval_error_of(replaced) != 0) break;
        const std::string next(replaced.view());
        // A macro written only inside quotes stays; the search goes on after it.
        if (next == text)
            from = close + 1;
        else
            text = next;
    }
    return text;
}

// The empty path is answered without asking the system.
bool path_exists(std::string_view path) {
    if (path.empty()) return false;
    return platform::os_path_exists(platform::os_path_resolve(path));
}

// Example: folders "C:\a,D:\b" and name "x.txt" try "x.txt", then "C:\a\x.txt", then "D:\b\x.txt".
std::string find_in_folders(std::string_view folders, std::string_view name) {
    if (name.empty()) return {};
    if (path_exists(name)) return std::string(name);
    ScratchScope scope;
    const StrVal list = strval_of(folders);
    const int n = list_count(list, ',');
    for (int i = 1; i <= n; ++i) {
        const std::string candidate = path_join(list_field(list, ',', i).view(), name);
        if (path_exists(candidate)) return candidate;
    }
    return {};
}

ErrCode folder_create(std::string_view path) {
    if (platform::os_path_name_start(path) == 0) {
        env_set_error_text(err::kNotHandled, strval_of(path), false);
        return err::kNotHandled;
    }
    // Asks for "path\." so that the test is made on the folder itself.
    if (path_exists(path_join(path, "."))) return err::kOk;
    if (platform::os_make_dir(path) == 0) return err::kOk;
    // When the first attempt fails, the parent is built: trailing separators are dropped,
    // folder_part is taken, and its trailing "\" is dropped. Example: "C:\a\b\c" gives "C:\a\b",
    // which recurses on "C:\a" first.
    std::string parent(path);
    while (!parent.empty() && (parent.back() == '\\' || parent.back() == '/')) parent.pop_back();
    parent = folder_part(parent);
    while (parent.size() > 1 && parent.back() == '\\') parent.pop_back();
    // The result of the recursion is ignored. Only the retry below decides success, and a path
    // that exists by then also counts as success.
    if (!parent.empty() && parent != path && platform::os_path_name_start(parent) != 0) folder_create(parent);
    if (platform::os_make_dir(path) == 0 || path_exists(path)) return err::kOk;
    env_set_error_text(err::kDiskIo, strval_of(path), false);
    return err::kDiskIo;
}

}  // namespace vtl::core
