/*
 * Builds a key's value from record bytes part by part, and serves that value for one part of an
 * open file's buffer as arena text.
 */
#include "data/key_value.h"

#include "core/arena.h"
#include "data/file_ref.h"
#include "data/navigation.h"
#include "data/record_buffer.h"

namespace vtl::data {

void key_value_of(const KeyDecl& key, std::string_view record, std::string& out) {
    out.clear();
    for (int i = 0; i < key.part_count; ++i) {
        const KeyPart& p = key.parts[i];
        // Clamping start and have makes a part that lies past the record's end yield blanks, so
        // out grows by exactly the part's length: for a 10-byte record, a part at offset 8 of
        // length 5 takes 2 bytes and then 3 blanks.
        const std::size_t start = std::min<std::size_t>(p.offset, record.size());
        const std::size_t have = std::min<std::size_t>(p.length, record.size() - start);
        out.append(record.substr(start, have));
        out.append(p.length - have, ' ');
    }
}

core::StrVal dat_key_value(int file, int key, int part) {
    FileRef ref;
    if (ErrCode e = dat_open_ref(file, ref)) return core::strval_error(e);
    // Key 0 or kKeepKey falls back to the file's current key, and a current key of 0 falls back to
    // key 1.
    if (key == 0 || key == kKeepKey) key = ref.ctrl->current_key == 0 ? 1 : ref.ctrl->current_key;
    const KeyDecl* k = decl_key(ref.number, key);
    if (k == nullptr || (part != 1 && part != 2)) return core::strval_error(dat_fail_field(ref.number, 0));
    const core::StrVal record = dat_get_buffer(ref.number, part);
    if (ErrCode e = core::strval_error_of(record)) return core::strval_error(e);
    return core::arena_text(key_value_of(*k, record.view()));
}

}  // namespace vtl::data
