/*
 * Fills and reads the declaration tables kept in the data context, while the file, folder and
 * field names go to environment sections rather than into the tables. declare_file opens a file
 * slot, and each later declare_field is added to whichever file was declared last, so a file's
 * fields must come before the next file; declare_key may name any declared file.
 * declarations_clear resets the tables together with the rules and selection sets that refer to
 * files by number. The lookups take file numbers from 1 and answer null or empty outside 1 to
 * file_count.
 */
#include "data/declarations.h"

#include "core/env_table.h"
#include "data/context.h"

namespace vtl::data {

namespace {

Declarations& D() { return data_context().decl; }

}  // namespace

ErrCode declare_file(std::uint8_t class_code, StrVal name, StrVal folder) {
    Declarations& d = D();
    if (d.file_count >= kMaxFiles) return core::err::kFileOutBound;
    const int slot = d.file_count;
    // Both names are stored before the slot is counted, so a failure here leaves file_count
    // unchanged and the next call reuses the same slot.
    if (ErrCode e = core::env_set(env_sect::kFileNames, slot, name)) return e;
    if (ErrCode e = core::env_set(env_sect::kFileFolders, slot, folder)) return e;
    FileDecl& f = d.files[slot];
    f = FileDecl{};
    f.number = static_cast<std::uint8_t>(slot + 1);
    f.class_code = class_code;
    // A file's fields are contiguous in the shared sequence because fields only attach to the last
    // file: file 2 declared after file 1's 7 fields starts at index 7.
    f.first_field = d.field_count;
    ++d.file_count;
    return core::err::kOk;
}

ErrCode declare_field(StrVal name, std::uint16_t width, char type) {
    Declarations& d = D();
    if (d.file_count == 0 || d.field_count >= kMaxFields) return core::err::kFileOutBound;
    FileDecl& f = d.files[d.file_count - 1];
    // The sum is taken in 32 bits, so 65000 + 600 is rejected instead of wrapping the 16-bit
    // record length.
    if (static_cast<std::uint32_t>(f.record_length) + width > kMaxRecordLength) return core::err::kLoadStrError;
    if (ErrCode e = core::env_set(env_sect::kFieldNames, d.field_count, name)) return e;
    FieldDecl& fd = d.fields[d.field_count];
    fd.file = f.number;
    fd.number = static_cast<std::uint16_t>(f.field_count + 1);
    fd.offset = f.record_length;
    fd.width = width;
    fd.type = type;
    ++f.field_count;
    f.record_length = static_cast<std::uint16_t>(f.record_length + width);
    ++d.field_count;
    return core::err::kOk;
}

ErrCode declare_key(int file, std::span<const KeyPart> parts) {
    Declarations& d = D();
    if (file < 1 || file > d.file_count) return core::err::kNotHandled;
    if (parts.empty() || parts.size() > kMaxKeyParts) return core::err::kLoadStrError;
    if (d.key_count >= kMaxKeys) return core::err::kFileOutBound;
    FileDecl& f = d.files[file - 1];
    KeyDecl& k = d.keys[d.key_count];
    k = KeyDecl{};
    k.file = f.number;
    k.number = static_cast<std::uint16_t>(f.key_count + 1);
    k.part_count = static_cast<std::uint8_t>(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) k.parts[i] = parts[i];
    ++f.key_count;
    ++d.key_count;
    return core::err::kOk;
}

void declarations_clear() {
    D() = Declarations{};
    // Rules and selections name files by number: they go with the files.
    data_context().rules.clear();
    for (SelectionSet& set : data_context().selections) set = SelectionSet{};
    for (int s : {env_sect::kFileNames, env_sect::kFileFolders, env_sect::kFieldNames, env_sect::kFileOptions})
        core::env_truncate(s, 0);
}

int decl_file_count() { return D().file_count; }

const FileDecl* decl_file(int file) {
    if (file < 1 || file > D().file_count) return nullptr;
    return &D().files[file - 1];
}

std::span<const FieldDecl> decl_fields(int file) {
    const FileDecl* f = decl_file(file);
    if (f == nullptr) return {};
    return std::span<const FieldDecl>(D().fields + f->first_field, f->field_count);
}

const KeyDecl* decl_key(int file, int key) {
    const Declarations& d = D();
    if (key < 1) return nullptr;
    // The keys of all files share one table in declaration order, so the search runs over every
    // declared key.
    for (int i = 0; i < d.key_count; ++i)
        if (d.keys[i].file == file && d.keys[i].number == key) return &d.keys[i];
    return nullptr;
}

StrVal decl_file_name(int file) { return core::env_get(env_sect::kFileNames, file - 1); }
StrVal decl_file_folder(int file) { return core::env_get(env_sect::kFileFolders, file - 1); }

}  // namespace vtl::data
