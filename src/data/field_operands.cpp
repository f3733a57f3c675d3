/*
 * Connects field references inside expressions to the record buffers. A provider of three
 * callbacks, type_of, read and write, is handed to the expression engine by field_operands_install
 * and taken back by field_operands_remove. Each callback resolves its reference with field_ref;
 * read and write also require the file to be open. field_attribute serves FN$FLDS from the same
 * resolution and pushes its answer as the current arena entry.
 */
#include "data/field_operands.h"

#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "data/field_access.h"
#include "data/navigation.h"
#include "expr/language/fields.h"

namespace vtl::data {

namespace {

namespace err = core::err;

enum class Attribute : int { Value = 1, Name, Type, Width, Offset, Number };

// The reference of a file that is open, else 161 with the reference.
ErrCode open_field(core::StrVal reference, FieldRef& out) {
    if (ErrCode e = field_ref(reference, out)) return e;
    if (dat_is_open(out.file)) return err::kOk;
    // A declared file that is not open is recorded as kFileOutBound with the reference as text.
    core::env_set_error_text(err::kFileOutBound, reference, false);
    return core::err_raise(core::kRaiseIfFirst, core::Origin::BufferFld, err::kFileOutBound);
}

char type_of(core::StrVal reference) {
    FieldRef ref;
    // type_of records nothing and gives 0 both for a reference that fails and for a file
    // reference, which has no field.
    if (field_ref_quiet(reference, ref) != err::kOk || ref.decl == nullptr) return 0;
    return ref.decl->type;
}

ErrCode read(core::StrVal reference, char* type) {
    *type = 0;
    FieldRef ref;
    if (ErrCode e = open_field(reference, ref)) return e;
    // A file reference reads as the file's number in decimal, with type 0.
    if (ref.decl == nullptr) return core::arena_copy_in(core::strval_of(std::to_string(ref.file)));
    // The mark lets the value's scratch be released on failure, or the value be copied out to the
    // caller's level on success.
    const core::ScratchMark mark = core::arena_push();
    const core::StrVal value = field_value(ref.file, ref.field);
    if (ErrCode e = core::strval_error_of(value)) {
        core::arena_release(mark);
        return e;
    }
    *type = ref.decl->type;
    return core::strval_error_of(core::arena_copy_out(mark, value));
}

ErrCode write(core::StrVal reference, core::StrVal text) {
    FieldRef ref;
    if (ErrCode e = open_field(reference, ref)) return e;
    if (ref.decl == nullptr) return err::kSyntaxError;  // a file's number is no field
    return field_set(ref.file, ref.field, text);
}

constexpr expr::FieldProvider kFieldProvider{&type_of, &read, &write};

}  // namespace

void field_operands_install() { expr::expr_set_fields(&kFieldProvider); }

void field_operands_remove() { expr::expr_set_fields(nullptr); }

ErrCode field_attribute(core::StrVal reference, int n) {
    FieldRef ref;
    if (ErrCode e = open_field(reference, ref)) return e;
    // A file reference has no attributes: the empty text whatever n is.
    if (ref.decl == nullptr) return core::arena_copy_in(core::strval_empty());
    const FieldDecl& d = *ref.decl;
    switch (static_cast<Attribute>(n)) {
        case Attribute::Value: {
            const core::ScratchMark mark = core::arena_push();
            const core::StrVal value = field_value(ref.file, ref.field);
            if (ErrCode e = core::strval_error_of(value)) {
                core::arena_release(mark);
                return e;
            }
            return core::strval_error_of(core::arena_copy_out(mark, value));
        }
        case Attribute::Name: return core::arena_copy_in(field_name(ref.file, ref.field));
        case Attribute::Type: return core::arena_copy_in(core::StrVal{&d.type, 1});
        case Attribute::Width: return core::arena_copy_in(core::strval_of(std::to_string(d.width)));
        // Offsets are kept from 0 and shown from 1: a field at offset 0 gives "1".
        case Attribute::Offset: return core::arena_copy_in(core::strval_of(std::to_string(d.offset + 1)));
        case Attribute::Number: return core::arena_copy_in(core::strval_of(std::to_string(d.number)));
    }
    // An n outside 1 to 6 falls through the switch to the empty text.
    return core::arena_copy_in(core::strval_empty());
}

}  // namespace vtl::data
