/*
 * Reads and assigns single fields of a record file's buffer and resolves the text references that
 * name them. locate turns a file and field number into the field's declaration and the file's
 * buffer, failing with kBadFileNumber through fail_field. field_set formats a value by the field's
 * type with stored_text, then copies it in and pads it with blanks; field_value applies the read
 * conversions. resolve splits "NAME{file}" at its last "{", finds the file by name or number
 * through the dictionary and the field by name, then by number. Failures are raised at origin
 * BufferFld after their error text is set.
 */
#include "data/field_access.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/file_ref.h"
#include "data/record_buffer.h"
#include "expr/formatting/compact_dates.h"
#include "expr/formatting/format_mask.h"
#include "expr/formatting/format_number.h"
#include "expr/formatting/format_value.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr char kFieldBraceOpen = '{';
constexpr char kFieldBraceClose = '}';
constexpr std::string_view kFieldRefText = "Field:";
constexpr std::string_view kDigits = "0123456789";

// The bits an N field's "D" form is stored with.
constexpr long long kDFormMask = 10;

// The text is "(File:f, Field:n)"; the int overload writes both numbers in decimal.
ErrCode fail_field(std::string_view file, std::string_view field) {
    const std::string text = "(File:" + std::string(file) + ", Field:" + std::string(field) + ")";
    core::env_set_error_text(err::kBadFileNumber, core::strval_of(text), false);
    return core::err_raise(core::kRaiseIfFirst, core::Origin::BufferFld, err::kBadFileNumber);
}

ErrCode fail_field(int file, int field) { return fail_field(std::to_string(file), std::to_string(field)); }

ErrCode fail_data(ErrCode code, std::string_view text) {
    core::env_set_error_text(code, core::strval_of(text), false);
    return core::err_raise(core::kRaiseIfFirst, core::Origin::BufferFld, code);
}

struct Located {
    int file = 0;
    const FieldDecl* decl = nullptr;
    std::span<char> buffer;
};

// The declared file, its field and its buffer, or 151.
ErrCode locate(int file, int field, Located& out) {
    // dat_resolve gives the file meant, 0 when none; the field must lie from 1 to the file's field
    // count.
    const int f = dat_resolve(file);
    const auto fields = decl_fields(f);
    if (f == 0 || field < 1 || static_cast<std::size_t>(field) > fields.size()) return fail_field(file, field);
    out.file = f;
    out.decl = &fields[static_cast<std::size_t>(field) - 1];
    out.buffer = dat_buffer(f);
    // A declared file without a buffer fails the same way.
    if (out.buffer.empty()) return fail_field(file, field);
    return err::kOk;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The empty text counts as all digits here.
bool all_digits(std::string_view s) { return s.find_first_not_of(kDigits) == std::string_view::npos; }

bool compact_date_field(const FieldDecl& d) { return expr::compact_date_applies(d.type, d.width); }

// A stored "Dn": n xor 10, as decimal text.
std::string d_form(std::string_view stored) {
    long long n = 0;
    // Digits after the leading "D" are read up to the first non-digit, and the bound stops n
    // before it could overflow. For "D15", n is 15 and 15 xor 10 gives "5".
    for (std::size_t i = 1; i < stored.size() && stored[i] >= '0' && stored[i] <= '9' && n < (1LL << 40); ++i)
        n = n * 10 + (stored[i] - '0');
    return std::to_string(n ^ kDFormMask);
}

// A number through the default mask of a digit type: 168 when its integer
// part does not fit.
StrVal digit_type_text(char type, StrVal value, int width) {
    // The scope reclaims the formatting's scratch; only the shown text is copied out of it.
    core::ScratchScope scope;
    const StrVal mask = expr::fmt_default_mask(type, width, true);
    if (!mask.is_text()) return mask;
    expr::MaskFit fit = expr::MaskFit::Fits;
    const StrVal number = core::text_trim(value, core::kTrimBoth);
    const StrVal shown = expr::fmt_number_mask_styled(mask, number, expr::number_style(true), &fit);
    // The untrimmed value given is the error text.
    if (fit == expr::MaskFit::TooNarrow) return core::strval_error(fail_data(err::kDataOutBound, value.view()));
    return scope.copy_out(shown);
}

// The stored text of a value by the field's type, or an error value.
StrVal stored_text(const FieldDecl& d, StrVal value) {
    const char type = d.type;
    // A digit type names its decimal count: type "2" goes through the default mask of two decimals
    // for the field's width.
    if (type >= '1' && type <= '9') return digit_type_text(type, value, d.width);
    if (compact_date_field(d)) {
        expr::CompactDate packed;
        // A value the packer refuses is kDataOutBound with the trimmed value as its text.
        if (!expr::compact_date_pack(value.view(), packed))
            return core::strval_error(fail_data(err::kDataOutBound, trim(value.view())));
        return core::arena_text(expr::date_view(packed));
    }
    return expr::fmt_fit_field(type, value, d.width);
}

// Bytes 0xC0 and above count as letters too, so a file name may start with one.
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0xC0; }

ErrCode resolve(StrVal text, FieldRef& out) {
    out = FieldRef{};
    const std::string_view t = text.is_text() ? text.view() : std::string_view();
    // The last "{" splits the text, which must end in "}": "NOMBRE{clientes}" gives the file part
    // "clientes" and the field part "NOMBRE", while "NOMBRE{}" gives an empty file part.
    const std::size_t open = t.rfind(kFieldBraceOpen);
    if (open == std::string_view::npos || t.empty() || t.back() != kFieldBraceClose || open + 1 >= t.size())
        return err::kSyntaxError;
    const std::string_view file_part = trim(t.substr(open + 1, t.size() - open - 2));
    const std::string_view field_part = trim(t.substr(0, open));
    int file = 0;
    // The file part's first character picks the lookup: empty is the current file, a letter a
    // name, all digits a number; anything else leaves 0 and fails as kFileOutBound.
    if (file_part.empty()) {
        file = dat_resolve(0);
    } else if (is_letter(file_part.front())) {
        file = dict_file_named(core::strval_of(file_part));
    } else if (all_digits(file_part)) {
        file = dict_file_number(core::strval_of(file_part));
    }
    if (file == 0) return err::kFileOutBound;
    out.file = file;
    // An empty field part resolves to the file itself: field 0, no declaration.
    if (field_part.empty()) return err::kOk;
    int field = field_find(file, core::strval_of(field_part));
    // A name is tried first, so a field named "2" wins over field number 2; a number of at most
    // five digits, which keeps the sum within int, must then lie within the field count.
    if (field == kFieldNotFound && all_digits(field_part) && field_part.size() <= 5) {
        field = 0;
        for (char c : field_part) field = field * 10 + (c - '0');
        if (field < 1 || static_cast<std::size_t>(field) > decl_fields(file).size()) field = kFieldNotFound;
    }
    if (field == kFieldNotFound) return err::kSyntaxError;
    out.field = field;
    out.decl = &decl_fields(file)[static_cast<std::size_t>(field) - 1];
    return err::kOk;
}

}  // namespace

StrVal field_get(int file, int field, int part) {
    Located at;
    if (ErrCode e = locate(file, field, at)) return core::strval_error(e);
    // The result points into the chosen part's record text at the field's offset, with no copy.
    const StrVal whole = dat_get_buffer(at.file, part);
    if (!whole.is_text()) return core::strval_error(fail_field(file, field));
    return StrVal{whole.ptr + at.decl->offset, at.decl->width};
}

StrVal field_value(int file, int field) {
    Located at;
    if (ErrCode e = locate(file, field, at)) return core::strval_error(e);
    const std::string_view stored(at.buffer.data() + at.decl->offset, at.decl->width);
    // Compact F dates are unpacked to eight digits; any other stored text is copied to the arena
    // unchanged unless the N rule below applies.
    if (compact_date_field(*at.decl)) return core::arena_text(expr::date_view(expr::compact_date_unpack(stored)));
    if (at.decl->type == 'N') {
        const std::string_view t = trim(stored);
        // Only N fields whose text, blanks trimmed, starts with "D" take the D form.
        if (!t.empty() && t.front() == 'D') return core::arena_text(d_form(t));
    }
    return core::arena_text(stored);
}

ErrCode field_set(int file, int field, StrVal value) {
    if (ErrCode e = core::strval_error_of(value)) return e;
    Located at;
    if (ErrCode e = locate(file, field, at)) return e;
    const core::ScratchScope scope;
    const StrVal text = stored_text(*at.decl, value);
    // A formatting failure other than kDataOutBound is reported as the field failure
    // kBadFileNumber.
    if (ErrCode e = core::strval_error_of(text)) return e == err::kDataOutBound ? e : fail_field(file, field);
    // The buffer is looked up again: formatting may have stored into the
    // environment table.
    const std::span<char> b = dat_buffer(at.file);
    if (b.empty()) return fail_field(file, field);
    // A text longer than the width is cut to it and a shorter one padded with blanks to the
    // field's end, so no byte of the old value survives.
    const std::size_t n = std::min<std::size_t>(text.len, at.decl->width);
    std::memcpy(b.data() + at.decl->offset, text.ptr, n);
    std::memset(b.data() + at.decl->offset + n, ' ', at.decl->width - n);
    return err::kOk;
}

ErrCode field_ref_quiet(StrVal text, FieldRef& out) { return resolve(text, out); }

ErrCode field_ref(StrVal text, FieldRef& out) {
    const ErrCode e = resolve(text, out);
    if (e == err::kOk) return e;
    const std::string reference(text.is_text() ? text.view() : std::string_view());
    // Syntax failures carry the reference prefixed with "Field:"; file failures carry the
    // reference alone.
    if (e == err::kSyntaxError) return fail_data(e, std::string(kFieldRefText) + reference);
    return fail_data(e, reference);
}

int field_find(int file, StrVal name) {
    const FileDecl* d = decl_file(file);
    if (d == nullptr) return kFieldNotFound;
    for (int i = 0; i < d->field_count; ++i)
        if (core::env_get(env_sect::kFieldNames, d->first_field + i).view() == name.view()) return i + 1;
    return kFieldNotFound;
}

StrVal field_name(int file, int field) {
    const FileDecl* d = decl_file(file);
    if (d == nullptr || field < 1 || field > d->field_count) return core::strval_empty();
    return core::env_get(env_sect::kFieldNames, d->first_field + field - 1);
}

int dat_file_find(StrVal text) {
    // Blank text is the current file; otherwise dict_file_number decides between a number and a
    // name.
    if (trim(text.view()).empty()) return dat_resolve(0);
    return dict_file_number(text);
}

StrVal dat_file_names() {
    std::string list;
    // Files go from 1 to the declared count, joined by commas with no blanks.
    for (int file = 1; file <= decl_file_count(); ++file) {
        if (file > 1) list.push_back(',');
        list.append(decl_file_name(file).view());
    }
    return core::arena_text(list);
}

}  // namespace vtl::data
