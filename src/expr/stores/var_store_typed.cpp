/*
 * Manages the typed arrays: kTypedSlots records in the registry block, each a growable run of
 * fixed-size elements in a block of its own. record goes through vars_ready, so the first access
 * on a started core creates the store. typed_free_all reads the context directly instead, so
 * freeing never re-creates the store. Each reallocation or release of a data block calls
 * vars_touch.
 */
#include "expr/stores/var_store_typed.h"

#include <cstring>

#include "core/blocks.h"

namespace vtl::expr {

namespace {

namespace err = core::err;

constexpr core::BlockTag kTag = core::BlockTag::TypedArrays;
// A growing array takes room for at least this many elements, and doubles.
constexpr std::uint32_t kGrowthMin = 8;

TypedArray* record(int slot) {
    if (slot < 0 || slot >= kTypedSlots) return nullptr;
    VarsContext* c = vars_ready();
    return c == nullptr ? nullptr : &c->registry[slot];
}

// Room for `need` elements of `size` bytes, the block doubling up to the
// largest whole number of elements under the limit.
ErrCode reserve(TypedArray& a, std::uint32_t need, std::uint16_t size) {
    if (need <= a.capacity) return err::kOk;
    // most is the largest element count under kTypedBytesMax; a need above it fails with
    // kVarNameError.
    const std::uint32_t most = kTypedBytesMax / size;
    if (need > most) return err::kVarNameError;
    // Example: capacity 0 needing 1 grows to 8, capacity 8 needing 9 grows to 16, and capacity 16
    // needing 40 grows to 40, since doubling falls short.
    std::uint32_t capacity = a.capacity < kGrowthMin ? kGrowthMin : std::uint32_t{a.capacity} * 2;
    if (capacity < need) capacity = need;
    if (capacity > most) capacity = most;
    char* fresh = core::blk_alloc(kTag, capacity * size, 0);
    if (fresh == nullptr) return err::kMemoryAllocError;
    if (a.data != nullptr) {
        // Only the count's elements are copied to the new block before the old block is freed.
        std::memcpy(fresh, a.data, std::uint32_t{a.count} * size);
        core::blk_free(kTag, a.data);
    }
    a.data = fresh;
    a.capacity = static_cast<std::uint16_t>(capacity);
    vars_touch();
    return err::kOk;
}

void release(TypedArray& a) {
    if (a.data != nullptr) core::blk_free(kTag, a.data);
    // The element size goes back to 0 with the record, so the next write may fix a new size.
    a = TypedArray{};
    vars_touch();
}

}  // namespace

char* typed_at(int slot, std::uint32_t i) {
    const TypedArray* a = record(slot);
    if (a == nullptr || i >= a->count) return nullptr;
    return a->data + i * a->element_size;
}

ErrCode typed_write(int slot, std::uint32_t i, const void* bytes, std::uint16_t element_size) {
    TypedArray* a = record(slot);
    if (a == nullptr) return err::kVarNameError;
    if (element_size == 0) return err::kInternal;
    // The first write fixes the array's element size; a different size afterwards is refused with
    // kInternal.
    if (a->element_size != 0 && a->element_size != element_size) return err::kInternal;
    // Writing at or past the count raises the count to i+1, so writing at index count appends.
    if (i >= a->count) {
        if (ErrCode e = reserve(*a, i + 1, element_size)) return e;
        a->element_size = element_size;
        a->count = static_cast<std::uint16_t>(i + 1);
    }
    std::memcpy(a->data + i * element_size, bytes, element_size);
    return err::kOk;
}

std::uint16_t typed_count(int slot) {
    const TypedArray* a = record(slot);
    return a == nullptr ? 0 : a->count;
}

std::uint16_t typed_element_size(int slot) {
    const TypedArray* a = record(slot);
    return a == nullptr ? 0 : a->element_size;
}

ErrCode typed_remove(int slot, std::uint32_t i) {
    TypedArray* a = record(slot);
    if (a == nullptr || i >= a->count) return err::kDataOutBound;
    const std::uint32_t size = a->element_size;
    char* at = a->data + i * size;
    // Example: with count 3, removing i=0 moves the two later elements down one place, and the old
    // last element is then zeroed.
    std::memmove(at, at + size, (a->count - i - 1) * size);
    --a->count;
    std::memset(a->data + std::uint32_t{a->count} * size, 0, size);
    if (a->count == 0)
        release(*a);
    else
        vars_touch();
    return err::kOk;
}

void typed_truncate(int slot, std::uint32_t n) {
    TypedArray* a = record(slot);
    if (a == nullptr || n >= a->count) return;
    if (n == 0) {
        release(*a);
        return;
    }
    const std::uint32_t size = a->element_size;
    // The block and capacity are kept; only the dropped elements are zeroed.
    std::memset(a->data + n * size, 0, (a->count - n) * size);
    a->count = static_cast<std::uint16_t>(n);
    vars_touch();
}

void typed_free(int slot) {
    if (TypedArray* a = record(slot)) release(*a);
}

void typed_free_all() {
    VarsContext& c = vars_context();
    if (!vars_live(c)) return;
    for (int slot = 0; slot < kTypedSlots; ++slot) release(c.registry[slot]);
}

}  // namespace vtl::expr
