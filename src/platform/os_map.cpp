/*
 * Wraps mmap and munmap for read-only shared mappings from offset zero.
 */
#include "platform/os_map.h"

#include <sys/mman.h>

namespace vtl::platform {

const char* os_map_read(int fd, std::size_t length) {
    // A zero length is refused before mmap.
    if (fd < 0 || length == 0) return nullptr;
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<const char*>(p);
}

void os_unmap(const char* base, std::size_t length) {
    if (base != nullptr) ::munmap(const_cast<char*>(base), length);
}

}  // namespace vtl::platform
