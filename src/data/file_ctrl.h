// The control record of an open record file: which key gives the current
// position, the status of the last positioning, the data file's handle,
// the flags it was opened with, and what the engine needs to undo an open
// (the lock file's resolved path, the temporary files of temporary mode).
// One per declared file, in the data context.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_service.h"

namespace vtl::data {

// Positioning statuses: answers below 122, stored as the file's status.
enum class Status : std::uint16_t {
    Found = 0,      // positioned on a matching record
    Nearest = 1,    // positioned on the next greater key (or the first record)
    End = 2,        // nothing there: past the end, an empty file, no record in the buffer
    Cleared = 3,    // the buffer was cleared for a new record
    KeyExists = 5,  // an insert found its key already present
    Duplicate = 6,  // an insert produced a duplicate key
};

inline constexpr core::ErrCode status_code(Status s) { return static_cast<core::ErrCode>(s); }

// Open flags of a record file; other bits are kept with them and do nothing.
namespace open_mode {
inline constexpr std::uint8_t kReadOnly = 0x01;   // data opened read only, created empty when missing
inline constexpr std::uint8_t kExclusive = 0x02;  // take the lock file
inline constexpr std::uint8_t kCurrent = 0x08;    // becomes the current file (_CURFIL)
inline constexpr std::uint8_t kNoIndex = 0x10;    // no index file: used by record number only
}  // namespace open_mode

// A path kept in a fixed room, so that the control records need nothing
// built at start-up. Runtime names are shorter than 384 characters; an
// operating-system path may take up to three bytes per character.
inline constexpr std::size_t kPathRoom = 3 * core::kFileNameLimit;

struct PathText {
    char text[kPathRoom] = {};
    std::uint16_t len = 0;

    std::string_view view() const { return std::string_view(text, len); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return len == 0; }
    // False (and empty) when the path does not fit.
    bool assign(std::string_view path) {
        len = 0;
        if (path.size() > kPathRoom) return false;
        std::copy(path.begin(), path.end(), text);
        len = static_cast<std::uint16_t>(path.size());
        return true;
    }
};

inline constexpr std::uint16_t kNoRelationBase = 0xFFFF;
inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
inline constexpr int kSelectionDepth = 3;

struct DataFileCtrl {
    std::uint16_t current_key = 1;
    std::uint16_t status = static_cast<std::uint16_t>(Status::End);
    core::FileHandle data_handle = core::kNoHandle;
    std::uint16_t relation_base = kNoRelationBase;
    std::uint16_t selection[kSelectionDepth] = {0, 0, 0};  // active set, then two saved ones
    std::uint8_t open_flags = 0;

    // The record number whose contents the buffer holds (last read into it
    // or inserted from it); kNoRecord after a clear or a move past the end.
    // Rewrite and delete act on this record only.
    std::uint32_t buffer_record = kNoRecord;
    // The data file's runtime path, as opened.
    PathText data_name;
    // The lock file taken by an exclusive open, as resolved when it was
    // made; empty when none is held. lock_held is what keeps it (-1: none).
    PathText lock_path;
    int lock_held = -1;
    // The mark of a file being changed is on the disk: set before the first
    // change after an open or a save, cleared when the changes are saved.
    bool marked = false;
    // The data file's size as this writer's own writes left it (a writer
    // holds the file's lock, so nothing else changes it): learnt from the
    // system once, then kept in step with each record written; -1 when not
    // known (a reader, or after anything else wrote the file).
    std::int64_t data_bytes = -1;
    // Temporary mode: the data and index files made for this open, removed
    // at close; empty otherwise.
    PathText temp_data;
    PathText temp_index;

    // Open flags may be 0 (read and write, nothing else): the data handle
    // tells an open file.
    bool is_open() const { return data_handle != core::kNoHandle; }
};

}  // namespace vtl::data
