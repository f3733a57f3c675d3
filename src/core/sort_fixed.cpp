#include "core/sort_fixed.h"

#include <algorithm>
#include <cstring>

namespace vtl::core {

namespace {

// Heap sort over items addressed by number: no allocation, and since items
// that compare equal are equal byte for byte, stability does not matter.
struct Items {
    char* base;
    std::size_t size;

    char* at(std::size_t i) const { return base + i * size; }
    bool less(std::size_t a, std::size_t b) const { return std::memcmp(at(a), at(b), size) < 0; }
    void swap(std::size_t a, std::size_t b) const { std::swap_ranges(at(a), at(a) + size, at(b)); }

    void sift_down(std::size_t root, std::size_t count) const {
        for (;;) {
            std::size_t child = 2 * root + 1;
            if (child >= count) return;
            if (child + 1 < count && less(child, child + 1)) ++child;
            if (!less(root, child)) return;
            swap(root, child);
            root = child;
        }
    }
};

}  // namespace

void sort_fixed(std::span<char> buffer, std::size_t item_size, std::size_t count) {
    if (item_size == 0) return;
    count = std::min(count, buffer.size() / item_size);
    if (count < 2) return;
    const Items items{buffer.data(), item_size};
    for (std::size_t i = count / 2; i-- > 0;) items.sift_down(i, count);
    for (std::size_t end = count - 1; end > 0; --end) {
        items.swap(0, end);
        items.sift_down(0, end);
    }
}

}  // namespace vtl::core
