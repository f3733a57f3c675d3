// A read-only view of the bytes of a file open in the file service, through
// a memory mapping: for readers that compare against many scattered records
// of a large file (the probes of a key search, the record a key finds),
// which then cost no system call each. The view shows what the file holds at every moment, as a read
// through the handle would; where it cannot answer (the file is shorter, or
// the system refuses a mapping) the caller reads through the handle and
// meets the same end or failure it always did.
//
// The mapping grows with the file (it is made twice as long as the file,
// so that a growing file is mapped again only now and then). Files the
// runtime maps are never shortened while open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/file_service.h"

namespace vtl::core {

class FileView {
public:
    constexpr FileView() = default;
    ~FileView() { release(); }
    FileView(FileView&& other) noexcept { take(other); }
    FileView& operator=(FileView&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    // The `count` bytes at `pos` of the file open on `h`, or null when the
    // file does not hold them all or cannot be mapped. A view follows one
    // handle: asked about another, it starts again.
    const char* bytes(FileHandle h, FileOffset pos, std::uint32_t count) {
        if (h == handle_ && pos >= 0 && pos + static_cast<FileOffset>(count) <= size_) return base_ + pos;
        return bytes_slow(h, pos, count);
    }

    // The file open on `h` holds at least `end` bytes now (they were just
    // written through it): the view shows them without asking the system,
    // when its mapping reaches that far.
    void grown(FileHandle h, FileOffset end) {
        if (h == handle_ && base_ != nullptr && end > size_ && static_cast<std::uint64_t>(end) <= mapped_) size_ = end;
    }

    // Lets the mapping go (the handle is about to close or be reused).
    void release();

private:
    const char* bytes_slow(FileHandle h, FileOffset pos, std::uint32_t count);
    void take(FileView& other) {
        base_ = other.base_;
        mapped_ = other.mapped_;
        size_ = other.size_;
        handle_ = other.handle_;
        other.base_ = nullptr;
        other.mapped_ = 0;
        other.size_ = 0;
        other.handle_ = kNoHandle;
        refused_ = other.refused_;
        other.refused_ = false;
    }

    const char* base_ = nullptr;
    std::size_t mapped_ = 0;   // bytes mapped
    FileOffset size_ = 0;      // bytes the file was last seen to hold (within the mapping)
    FileHandle handle_ = kNoHandle;
    bool refused_ = false;     // the system would not map this handle's file
};

// file_read at a real offset, where the view shows the bytes asked for:
// they are copied from it instead of asked of the system. Everything else
// is file_read's: the answer, the handle's position, the read-ahead
// window, and each read of the system it stands for counted as one call,
// failing where a failure is injected into reads. Other offsets and line
// reads are file_read's own.
FileIo file_read_through(FileView& view, FileHandle h, FileOffset pos, std::span<char> dest, std::uint32_t count);

}  // namespace vtl::core
