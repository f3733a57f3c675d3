/*
 * Keeps the expression language's arrays and answers element reads, stores, sums and clears on
 * them. A read of "name(i;j)" goes to the application hook when the name starts with "_" (except
 * the accumulator). Otherwise the array is found, or created from the indices, and its element is
 * pushed as a number or copied in as text according to the kind of the name without "(". Each
 * descriptor sits in a typed array at the same index as the array's variable, and array_desc
 * copies it out by value; the data is a tagged block. A text array's template travels on the
 * argument stack: array_template_supply pushes it and records the stack depth, and a creation
 * takes it only while that depth still holds.
 */
#include "expr/stores/arrays.h"

#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/env_table.h"
#include "core/hooks.h"
#include "core/number_text.h"
#include "expr/values/numbers.h"
#include "expr/stores/var_store.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

// Every array data block is allocated and freed under this tag.
constexpr core::BlockTag kTag = core::BlockTag::ArrayData;
constexpr char kFunctionPrefix = '_';
constexpr char kOpenParen = '(';

// "_#(" starts with "_" but is a real array, so it is excluded from the application functions.
bool is_accumulator(StrVal name) { return name.view() == kAccumulatorArray; }

bool is_app_function(StrVal name) { return name.len != 0 && name.ptr[0] == kFunctionPrefix && !is_accumulator(name); }

// The name without its final "(".
StrVal element_name(StrVal name) {
    // An empty name stays empty instead of its 16-bit length wrapping to 65535.
    return StrVal{name.ptr, static_cast<std::uint16_t>(name.len == 0 ? 0 : name.len - 1)};
}

// Text elements take their size from the template, so they get 0 here, like the non-element kinds;
// a 0 size makes array_create fail.
std::uint16_t element_size_of(VarKind kind) {
    switch (kind) {
        case VarKind::Integer: return sizeof(std::int16_t);
        case VarKind::Number: return sizeof(std::int64_t);
        case VarKind::Text:
        case VarKind::None:
        case VarKind::Array: break;
    }
    return 0;
}

// The supplied template, when it is still the top of the argument stack.
bool take_template(StrVal* out) {
    // template_depth is the argument stack's count at the time the template was supplied. A
    // matching count means the template is still on top. A smaller count means it was popped
    // elsewhere, so the record is dropped. A larger count leaves it for later.
    VarsContext& c = vars_context();
    const int depth = c.template_depth;
    if (depth == 0 || core::env_count(core::env::kFnParm) != depth) {
        if (depth != 0 && core::env_count(core::env::kFnParm) < depth) c.template_depth = 0;
        return false;
    }
    c.template_depth = 0;
    *out = core::env_pop_value(core::env::kFnParm);
    return core::strval_error_of(*out) == err::kOk;
}

// Number elements are zeroed. Text elements get a copy of the template stored after the last
// element: with 4 elements of 3 bytes, the template sits at byte 12 and is copied to 0, 3, 6 and
// 9.
void fill(const ArrayDesc& d, std::uint32_t from, std::uint32_t to) {
    const std::uint32_t size = d.element_size;
    if (d.kind != VarKind::Text) {
        std::memset(d.data + from * size, 0, (to - from) * size);
        return;
    }
    const char* tpl = d.data + d.total * size;
    for (std::uint32_t i = from; i < to; ++i) std::memcpy(d.data + i * size, tpl, size);
}

// Row-major: with extents {3,4}, indices (1;2) give 1x4+2 = 6. Missing trailing indices count as
// 0, so (2) alone gives 8. The running offset is checked against the total after each step, and a
// negative index fails at once.
bool offset_of(const ArrayDesc& d, std::span<const std::int32_t> indices, std::uint32_t* out) {
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (indices[k] < 0) return false;
        std::int64_t stride = 1;
        for (std::size_t j = k + 1; j < d.dims; ++j) stride *= d.extents[j];
        offset += std::int64_t{indices[k]} * stride;
        if (offset >= d.total) return false;
    }
    *out = static_cast<std::uint32_t>(offset);
    return true;
}

ErrCode find_number_array(StrVal name, ArrayDesc* d) {
    const int at = array_find(name);
    // A missing array gives kDimStructError and an array of another kind gives kSyntaxError, so
    // callers can tell them apart.
    if (at < 0 || !array_desc(at, d)) return err::kDimStructError;
    return d->kind == VarKind::Number ? err::kOk : err::kSyntaxError;
}

char* number_element(const ArrayDesc& d, std::int32_t index) {
    // The index counts over the whole array, ignoring dimensions; a negative index or one at or
    // past total gives null.
    if (index < 0 || static_cast<std::uint32_t>(index) >= d.total) return nullptr;
    return d.data + static_cast<std::uint32_t>(index) * d.element_size;
}

// "_name(i)": the application's answer read by the name's kind; while no
// application function is installed, the empty text (or 0).
ErrCode app_function(StrVal name, std::span<const std::int32_t> indices) {
    // The hook is looked up on every call; with none installed the answer is the empty text, and
    // with no indices the index passed is 0.
    auto* fn = core::hook_get_as<AppFunctionHook>(core::hook::kLineFunctions);
    const StrVal bare = element_name(name);
    const StrVal answer = fn == nullptr ? core::strval_empty() : fn(bare, indices.empty() ? 0 : indices[0]);
    if (ErrCode e = core::strval_error_of(answer)) return e;
    // The answer's conversion follows the kind of the name without "(": "_N(" reads it as an
    // integer, "_T#(" as a 64-bit number and any other kind keeps the text.
    switch (var_kind(bare)) {
        case VarKind::Integer:
            if (ErrCode e = num_push_int(core::text_to_int(answer))) return e;
            return kTypeNumber;
        case VarKind::Number: {
            std::int64_t n = 0;
            if (ErrCode e = num_from_text(answer, &n)) return e;
            if (ErrCode e = num_push(n)) return e;
            return kTypeNumber;
        }
        default:
            if (ErrCode e = core::arena_copy_in(answer)) return e;
            return kTypeText;
    }
}

// Only the data block is freed; the descriptor entry is left for the caller to truncate.
void free_data(int index) {
    ArrayDesc d;
    if (array_desc(index, &d) && d.data != nullptr) core::blk_free(kTag, d.data);
}

}  // namespace

int array_find(StrVal name) {
    const VarRef ref = var_find(name);
    // A name that is known but whose descriptor was dropped by arrays_truncate lies past the
    // descriptor count and so gives -1.
    if (ref.kind != VarKind::Array || ref.index == kVarAbsent) return -1;
    return ref.index < typed_count(kTypedArrayDescs) ? ref.index : -1;
}

bool array_desc(int index, ArrayDesc* out) {
    // A negative index, such as array_find's -1, simply reports no descriptor.
    if (index < 0) return false;
    const char* p = typed_at(kTypedArrayDescs, static_cast<std::uint32_t>(index));
    if (p == nullptr) return false;
    std::memcpy(out, p, sizeof *out);
    return true;
}

// An existing array is returned as it is, never resized. Example: "T#(" with (9;4) gets extents 10
// and 5, 50 elements of 8 bytes, 400 bytes.
ErrCode array_create(StrVal name, std::span<const std::int32_t> indices) {
    if (name.len < 2 || name.ptr[name.len - 1] != kOpenParen || var_kind(name) != VarKind::Array)
        return err::kSyntaxError;
    if (array_find(name) >= 0) return err::kOk;
    if (indices.size() > kArrayDimsMax) return err::kDimStructError;
    ArrayDesc d;
    d.kind = var_kind(element_name(name));
    if (d.kind != VarKind::Integer && d.kind != VarKind::Number && d.kind != VarKind::Text) return err::kSyntaxError;
    std::uint64_t total = 1;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (indices[k] < 0) return err::kDataOutBound;
        // Past the byte limit already: no need to multiply further.
        if (indices[k] >= static_cast<std::int32_t>(kArrayBytesMax)) return err::kDimStructError;
        d.extents[k] = static_cast<std::uint16_t>(indices[k] + 1);
        total *= d.extents[k];
        if (total > kArrayBytesMax) return err::kDimStructError;
    }
    d.dims = static_cast<std::uint8_t>(indices.size());
    // A single element (all indices 0, or no indices) is not an array.
    if (total == 1) return err::kSyntaxError;

    const core::ScratchScope scope;
    StrVal tpl = core::strval_empty();
    // Only text arrays need a template, and its length becomes the element size; an empty template
    // gives size 0 and fails below.
    if (d.kind == VarKind::Text && !take_template(&tpl)) return err::kSyntaxError;
    d.element_size = d.kind == VarKind::Text ? tpl.len : element_size_of(d.kind);
    if (d.element_size == 0) return err::kSyntaxError;
    const std::uint64_t bytes = total * d.element_size;
    if (bytes > kArrayBytesMax) return err::kDimStructError;
    d.total = static_cast<std::uint32_t>(total);

    // Text arrays get one extra element's worth of space at the end, where the template is kept
    // for later clears.
    const std::uint32_t block = static_cast<std::uint32_t>(bytes) + (d.kind == VarKind::Text ? d.element_size : 0);
    d.data = core::blk_alloc(kTag, block, 0);
    if (d.data == nullptr) return err::kMemoryAllocError;
    if (d.kind == VarKind::Text) {
        std::memcpy(d.data + bytes, tpl.ptr, tpl.len);
        fill(d, 0, d.total);
    }
    // The descriptor is appended at the current count, and var_create must hand out the same index
    // so that name and descriptor line up; on any failure the descriptor is cut back and the block
    // freed.
    const std::uint16_t index = typed_count(kTypedArrayDescs);
    VarRef ref;
    ErrCode e = typed_write(kTypedArrayDescs, index, &d, sizeof d);
    // Any failure to write the descriptor is reported as kDimStructError.
    if (e != err::kOk) e = err::kDimStructError;
    if (e == err::kOk) {
        e = var_create(name, &ref);
        if (e == err::kOk && ref.index != index) e = err::kInternal;
        if (e != err::kOk) typed_truncate(kTypedArrayDescs, index);
    }
    if (e != err::kOk) core::blk_free(kTag, d.data);
    return e;
}

StrVal array_element(int desc, std::span<const std::int32_t> indices) {
    ArrayDesc d;
    if (!array_desc(desc, &d)) return core::strval_error(err::kDimStructError);
    std::uint32_t offset = 0;
    if (!offset_of(d, indices, &offset)) return core::strval_error(err::kDataOutBound);
    // The view points into the block, so array_store can write through it.
    return StrVal{d.data + offset * d.element_size, d.element_size};
}

ErrCode array_read(StrVal name, std::span<const std::int32_t> indices) {
    if (is_app_function(name)) return app_function(name, indices);
    int at = array_find(name);
    if (at < 0) {
        // Reading an element of an unknown array creates it, with extents one past the indices
        // given.
        if (ErrCode e = array_create(name, indices)) return e;
        at = array_find(name);
    }
    const StrVal element = array_element(at, indices);
    if (ErrCode e = core::strval_error_of(element)) return e;
    switch (var_kind(element_name(name))) {
        case VarKind::Integer: {
            // memcpy reads the 16-bit value from wherever it lies in the block, whatever its
            // alignment.
            std::int16_t v;
            std::memcpy(&v, element.ptr, sizeof v);
            if (ErrCode e = num_push_int(v)) return e;
            return kTypeNumber;
        }
        case VarKind::Number: {
            if (ErrCode e = num_push(num_load(element))) return e;
            return kTypeNumber;
        }
        default:
            if (ErrCode e = core::arena_copy_in(element)) return e;
            return kTypeText;
    }
}

ErrCode array_store(StrVal name, std::span<const std::int32_t> indices, const Value& value) {
    // An error carried by a text value is passed on before anything else is checked.
    if (value.text) {
        if (ErrCode e = core::strval_error_of(value.s)) return e;
    }
    if (is_app_function(name)) return err::kSyntaxError;
    const VarKind kind = var_kind(element_name(name));
    // A text value needs a text array and a number needs a number or integer array; otherwise
    // kTypeMismatch.
    if (value.text != (kind == VarKind::Text)) return err::kTypeMismatch;
    int at = array_find(name);
    if (at < 0) {
        // Only the accumulator is created by a store, with last index 256 (257 elements); any
        // other missing array gives kDimStructError.
        if (!is_accumulator(name)) return err::kDimStructError;
        const std::int32_t last[] = {kAccumulatorLast};
        if (ErrCode e = array_create(name, last)) return e;
        at = array_find(name);
    }
    const StrVal element = array_element(at, indices);
    if (ErrCode e = core::strval_error_of(element)) return e;
    char* place = const_cast<char*>(element.ptr);
    switch (kind) {
        case VarKind::Integer: {
            // The 64-bit value is narrowed by num_to_int16 before it is written.
            const std::int16_t v = num_to_int16(value.n);
            std::memcpy(place, &v, sizeof v);
            return err::kOk;
        }
        case VarKind::Number: std::memcpy(place, &value.n, sizeof value.n); return err::kOk;
        default:
            // The text from the element's start, cut at its end; the rest of
            // the element keeps its bytes.
            std::memcpy(place, value.s.ptr, value.s.len < element.len ? value.s.len : element.len);
            return err::kOk;
    }
}

ErrCode array_add(StrVal name, std::int32_t index, std::int64_t n) {
    ArrayDesc d;
    if (ErrCode e = find_number_array(name, &d)) return e;
    char* place = number_element(d, index);
    if (place == nullptr) return err::kDataOutBound;
    std::int64_t v;
    std::memcpy(&v, place, sizeof v);
    // On overflow the element keeps its old value.
    if (__builtin_add_overflow(v, n, &v)) return err::kExpCalcError;
    std::memcpy(place, &v, sizeof v);
    return err::kOk;
}

ErrCode array_set(StrVal name, std::int32_t index, std::int64_t n) {
    ArrayDesc d;
    if (ErrCode e = find_number_array(name, &d)) return e;
    char* place = number_element(d, index);
    if (place == nullptr) return err::kDataOutBound;
    std::memcpy(place, &n, sizeof n);
    return err::kOk;
}

ErrCode array_clear(StrVal name, std::int32_t from, std::int32_t to) {
    ArrayDesc d;
    if (!array_desc(array_find(name), &d)) return err::kDimStructError;
    // The range is held to the array: with 10 elements, from -3 to 20 refills 0..9, and from > to
    // changes nothing and still gives kOk.
    const std::int64_t first = from < 0 ? 0 : from;
    const std::int64_t last = to >= static_cast<std::int64_t>(d.total) ? std::int64_t{d.total} - 1 : to;
    if (first <= last) fill(d, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last + 1));
    return err::kOk;
}

ErrCode array_template_supply(StrVal text) {
    if (ErrCode e = core::strval_error_of(text)) return e;
    if (ErrCode e = core::env_push(core::env::kFnParm, text)) return e;
    // The recorded count lets take_template and array_template_drop tell whether the top of the
    // stack is still this template.
    vars_context().template_depth = core::env_count(core::env::kFnParm);
    return err::kOk;
}

void array_template_drop() {
    VarsContext& c = vars_context();
    // The stack is popped only while the template is still on top, so a function's own arguments
    // are never removed; the record is cleared either way.
    if (c.template_depth != 0 && core::env_count(core::env::kFnParm) == c.template_depth)
        core::env_pop(core::env::kFnParm);
    c.template_depth = 0;
}

void arrays_truncate(std::uint16_t keep) {
    const std::uint16_t count = typed_count(kTypedArrayDescs);
    // Data blocks are freed from the last descriptor down to `keep`, and the count is signed so
    // that keep 0 still ends the loop. Names stay, and array_find reports them as missing
    // afterwards.
    for (int i = count - 1; i >= keep; --i) free_data(i);
    typed_truncate(kTypedArrayDescs, keep);
}

void arrays_free_all() { arrays_truncate(0); }

}  // namespace vtl::expr
