/*
 * Answers reads of a mapped file from the mapping itself. The inline bytes() serves ranges within
 * the size last seen for its handle. bytes_slow below asks the file service for the current size
 * and remaps only when the file has outgrown the mapping.
 */
#include "core/file_view.h"

#include <algorithm>

#include "core/file_service_state.h"
#include "platform/os_map.h"

namespace vtl::core {

namespace {

// The smallest mapping made: small files are mapped once for a good while.
constexpr std::size_t kMinMapping = std::size_t{1} << 20;

}  // namespace

void FileView::release() {
    platform::os_unmap(base_, mapped_);
    base_ = nullptr;
    mapped_ = 0;
    size_ = 0;
    handle_ = kNoHandle;
    refused_ = false;
}

const char* FileView::bytes_slow(FileHandle h, FileOffset pos, std::uint32_t count) {
    // A new handle drops the old mapping and its refusal, so refused_ only ever speaks of the
    // current handle.
    if (h != handle_) {
        release();
        handle_ = h;
    }
    if (refused_) return nullptr;
    const FileSlot* slot = file_slot(h);
    if (slot == nullptr || !slot->file.seekable() || pos < 0) return nullptr;
    const std::int64_t size = slot->file.size();
    if (size < 0 || pos + static_cast<FileOffset>(count) > size) return nullptr;
    if (static_cast<std::uint64_t>(size) > mapped_) {
        platform::os_unmap(base_, mapped_);
        // The mapping is twice the size with a 1 MiB floor: a 3 MiB file gets 6 MiB, and a 100 KiB
        // file gets 1 MiB.
        const std::size_t length = std::max(kMinMapping, static_cast<std::size_t>(size) * 2);
        base_ = platform::os_map_read(slot->file.descriptor(), length);
        mapped_ = base_ == nullptr ? 0 : length;
        // size_ stays 0 until the map succeeds, so a failed map cannot leave the fast path in
        // bytes() open on a stale size.
        size_ = 0;
        refused_ = base_ == nullptr;
        if (base_ == nullptr) return nullptr;
    }
    size_ = size;
    return base_ + pos;
}

}  // namespace vtl::core
