/*
 * Loads a prefix's dictionary into the declaration tables and answers questions about declared
 * files by name, number and options. dict_load closes every record file, clears the tables, reads
 * the required dictionary file, then the optional relation file, and ends with dict_finish; any
 * failure clears the tables again, so they hold a whole dictionary or nothing. Each line passes
 * through dict_apply_line, which parses it, declares what it carries relative to the current base,
 * and on failure records error text naming the file and the line. An include line reads another
 * dictionary recursively, with the DictLoad place saved and restored around it.
 */
#include "data/dictionary.h"

#include <array>
#include <charconv>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service.h"
#include "core/paths.h"
#include "core/pending_error.h"
#include "core/text_ops.h"
#include "data/dict_lines.h"
#include "data/record_file.h"
#include "expr/values/vars.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr std::string_view kLineField = "N_LINE";
constexpr std::string_view kLineWord = ", l\xEDnea ";

// "FILE, línea N": where the dictionary needs mending.
std::string line_place(const DictLoad& load) {
    std::array<char, 16> digits{};
    // Sixteen bytes hold the digits and sign of any int, so the conversion always fits.
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), load.line).ptr;
    std::string text = load.source;
    text += kLineWord;
    text.append(digits.data(), end);
    return text;
}

ErrCode fail_with_text(ErrCode code, std::string_view text) {
    core::env_set_error_text(code, core::strval_of(text), false);
    return core::err_raise(core::kRaiseIfFirst, core::Origin::DataFile, code);
}

std::string upper(std::string_view s) {
    core::ScratchScope scope;
    return std::string(core::text_upper(core::strval_of(s)).view());
}

// The end of field "N_LINE", else of field 1, else 0.
std::uint16_t default_key_length(int file) {
    const std::span<const FieldDecl> fields = decl_fields(file);
    const FileDecl* decl = decl_file(file);
    if (fields.empty() || decl == nullptr) return 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const StrVal name = core::env_get(env_sect::kFieldNames, decl->first_field + static_cast<int>(i));
        // The name is compared exactly as stored: with fields of widths 4 and 6 and N_LINE second,
        // the default key spans 10 bytes.
        if (name.view() == kLineField) return static_cast<std::uint16_t>(fields[i].offset + fields[i].width);
    }
    return static_cast<std::uint16_t>(fields[0].offset + fields[0].width);
}

ErrCode give_default_key(int file) {
    // The default key is a single part starting at byte 0; a file without fields gets a key of
    // length 0.
    const KeyPart part{0, default_key_length(file)};
    return declare_key(file, std::span<const KeyPart>(&part, 1));
}

bool keyless(int file) {
    const FileDecl* decl = decl_file(file);
    return decl != nullptr && decl->key_count == 0;
}

ErrCode append_option(int file, std::string_view text) {
    // Each option line appends ":" and its text to the file's stored options, so lines "A" and "B"
    // on an empty store give ":A:B".
    std::string options(dict_options(file).view());
    options += ':';
    options += text;
    if (options.size() > core::kMaxText) return err::kStringTooLong;
    return core::env_set(env_sect::kFileOptions, file - 1, core::strval_of(options));
}

bool being_read(const DictLoad& load, std::string_view prefix) {
    // Prefixes are compared in upper case, so including "ab" while "AB" is being read counts as a
    // cycle.
    const std::string wanted = upper(prefix);
    for (const std::string& p : load.prefixes)
        if (p == wanted) return true;
    return false;
}

// Reads one dictionary file of a prefix, line by line; the place of the
// file being read is put back afterwards for the including one.
ErrCode read_dictionary(DictLoad& load, std::string_view prefix, std::string_view entry, bool required, int base) {
    std::string name(prefix);
    name += entry;
    const std::string path = core::find_in_folders(load.folders, name);
    // A missing optional file is no error; for a missing required one, its name becomes the error
    // text.
    if (path.empty()) return required ? fail_with_text(err::kFileNotFound, name) : err::kOk;
    const core::FileOpen f = core::file_open(core::strval_of(path), core::open_flag::kReadOnly);
    if (!f.ok()) return f.code;

    // The outer file's place and base are saved so that an error after the nested read still names
    // the including file's line.
    const std::string outer_source = load.source;
    const int outer_line = load.line;
    const int outer_base = load.base;
    load.source = path;
    load.line = 0;
    load.base = base;
    load.prefixes.push_back(upper(prefix));

    std::array<char, kDictLineLimit> buffer{};
    const ErrCode result = core::file_each_line(f.handle, buffer, [&load](std::string_view line) {
        // Lines are counted from 1 within each file, for the error text.
        ++load.line;
        return dict_apply_line(load, line);
    });
    core::file_close(f.handle);

    load.prefixes.pop_back();
    load.source = outer_source;
    load.line = outer_line;
    load.base = outer_base;
    return result;
}

// Reads the kAuxNamesAsWritten bit of _AUXSTAT at each call, so changing the bit changes how later
// names are stored and looked up.
bool names_as_written() { return (expr::sysvar_get(expr::kSysVarAuxStat) & kAuxNamesAsWritten) != 0; }

}  // namespace

int dict_file_number(StrVal ref) {
    std::string_view text = ref.view();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return 0;
    const int count = decl_file_count();
    // An all-digit reference is a file number: "07" gives 7 when at least 7 files are declared,
    // and any value above the count, or 0, gives 0.
    if (text.find_first_not_of("0123456789") == std::string_view::npos) {
        int n = 0;
        for (char c : text) {
            n = n * 10 + (c - '0');
            if (n > count) return 0;
        }
        return n;
    }
    return dict_file_named(core::strval_of(text));
}

int dict_file_named(StrVal name) {
    std::string_view text = name.view();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return 0;
    core::ScratchScope scope;
    // Unless names are kept as written, declared names were stored in lower case, so the wanted
    // name is lowered too before the exact comparison.
    const StrVal wanted = names_as_written() ? core::strval_of(text) : core::text_lower(core::strval_of(text));
    for (int file = 1; file <= decl_file_count(); ++file)
        if (decl_file_name(file).view() == wanted.view()) return file;
    return 0;
}

StrVal dict_options(int file) {
    if (file < 1 || file > decl_file_count()) return core::strval_empty();
    return core::env_get(env_sect::kFileOptions, file - 1);
}

ErrCode dict_declare_file(DictLoad& load, int class_code, StrVal name, StrVal folder) {
    if (decl_file_count() >= kMaxFiles) return err::kFileOutBound;
    // Declaring the first file resets last_keyed, so default keys are handed out from file 1 on.
    if (decl_file_count() == 0) load.last_keyed = 0;
    core::ScratchScope scope;
    // The stored name is lowered when the _AUXSTAT bit is clear, which is what dict_file_named
    // expects when it searches.
    const StrVal kept = names_as_written() ? name : core::text_lower(name);
    if (ErrCode e = core::strval_error_of(kept)) return e;
    return declare_file(static_cast<std::uint8_t>(class_code), kept, folder);
}

ErrCode dict_declare_field(StrVal name, std::uint16_t width, char type) {
    return declare_field(name, width, type);
}

ErrCode dict_declare_key(DictLoad& load, int file, std::span<const KeyPart> parts) {
    if (file < 1 || file > decl_file_count()) return err::kNotHandled;
    // Files passed over since the last key line that still have no key get the default key now:
    // after a key for file 1, a key line for file 4 first gives files 2 and 3 their defaults.
    for (int between = load.last_keyed + 1; between < file; ++between)
        if (keyless(between))
            if (ErrCode e = give_default_key(between)) return e;
    if (ErrCode e = declare_key(file, parts)) return e;
    load.last_keyed = file;
    return err::kOk;
}

ErrCode dict_apply_line(DictLoad& load, std::string_view line) {
    DictLine d;
    ErrCode e = dict_parse_line(line, &d);
    if (e == err::kOk) {
        switch (d.kind) {
            case DictLineKind::Ignored: break;
            case DictLineKind::File: {
                // A file line with an empty folder takes the load's data folder.
                const std::string_view folder = d.folder.empty() ? std::string_view(load.data_folder) : d.folder;
                e = dict_declare_file(load, d.class_code, core::strval_of(d.name), core::strval_of(folder));
                break;
            }
            case DictLineKind::Include: {
                if (being_read(load, d.name)) {
                    // A dictionary that includes one still being read would recurse forever, so
                    // the line fails with 156.
                    e = err::kLoadStrError;
                    break;
                }
                // Its failures name their own file and line.
                const int before = decl_file_count();
                // The included file's relative numbers count from the file count before it, so its
                // relative file 1 is file before + 1; its own failures return unchanged.
                if (ErrCode inner = read_dictionary(load, upper(d.name), kDictionaryFile, true, before)) return inner;
                // The base becomes the last file declared, so in the including dictionary's later
                // lines relative file 1 names that last included file.
                load.base = decl_file_count() - 1;
                break;
            }
            case DictLineKind::Field:
                e = dict_declare_field(core::strval_of(d.name), d.width, d.type);
                break;
            case DictLineKind::Key: {
                const int file = load.base + d.relative_file;
                e = dict_declare_key(load, file, std::span<const KeyPart>(d.parts.data(), d.part_count));
                // The key's origin is kept so that dict_finish can name the line of a key that
                // passes the end of its file's record.
                if (e == err::kOk) load.keys.push_back(KeyOrigin{file, decl_file(file)->key_count, load.source, load.line});
                break;
            }
            case DictLineKind::Option: {
                const int file = load.base + d.relative_file;
                // An option for a file that is not declared answers 163.
                e = file < 1 || file > decl_file_count() ? err::kNotHandled : append_option(file, d.option);
                break;
            }
        }
    }
    if (e == err::kOk) return e;
    // Every failure at this level is reported with the current file and line.
    return fail_with_text(e, line_place(load));
}

ErrCode dict_finish(DictLoad& load) {
    // Files that never got a key line, including any after the last keyed one, receive the default
    // key.
    for (int file = 1; file <= decl_file_count(); ++file)
        if (keyless(file))
            if (ErrCode e = give_default_key(file)) return e;
    for (const KeyOrigin& k : load.keys) {
        const KeyDecl* key = decl_key(k.file, k.key);
        const FileDecl* decl = decl_file(k.file);
        if (key == nullptr || decl == nullptr) continue;
        for (int p = 0; p < key->part_count; ++p) {
            // Parts are checked only now because a key line may come before the file's last field:
            // offset 8 with length 4 in a 10-byte record fails.
            if (key->parts[p].offset + key->parts[p].length <= decl->record_length) continue;
            load.source = k.source;
            load.line = k.line;
            return fail_with_text(err::kLoadStrError, line_place(load));
        }
    }
    return err::kOk;
}

ErrCode dict_load(std::string_view folders, std::string_view prefix, std::string_view data_folder) {
    dat_close_all();
    declarations_clear();
    DictLoad load;
    load.folders = folders;
    load.data_folder = data_folder;
    ErrCode e = read_dictionary(load, prefix, kDictionaryFile, true, 0);
    if (e == err::kOk) e = read_dictionary(load, prefix, kRelationFile, false, 0);
    if (e == err::kOk) e = dict_finish(load);
    // Clearing on failure leaves no half-loaded dictionary behind.
    if (e != err::kOk) declarations_clear();
    return e;
}

}  // namespace vtl::data
