// Read-only mappings of files into memory: a reader that looks at many
// scattered bytes of a large file sees them without a system call per look,
// and always as the file holds them (writes through any descriptor show at
// once). A mapping may be longer than the file; only the bytes the file
// holds may be looked at.
#pragma once

#include <cstddef>

namespace vtl::platform {

// Maps `length` bytes from the start of the file open on `fd`, shared and
// read only: the first byte, or null when the system refuses.
const char* os_map_read(int fd, std::size_t length);

// Undoes os_map_read (null does nothing).
void os_unmap(const char* base, std::size_t length);

}  // namespace vtl::platform
