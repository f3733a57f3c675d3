// Restoring one record file from a backup: the data file and index of a
// declared file, taken from the folder of the file the person chose.
//
// Checked first: the manifest of the chosen file's folder, or of the
// nearest folder above that has one, must list the pair's files there with
// their size and SHA-256 (else 131 naming the file that does not match, and
// nothing is replaced). Without a manifest (a copy made by hand) the caller
// asks first, and the data file must hold whole records.
//
// Never a half pair: under the pair's locks the files are copied to
// temporary names beside the pair, synced and checked; the mark of a
// changed file is set; the data file, then the index, are renamed over the
// old ones (the old data file kept under a second name until then and put
// back on failure); the folder is synced and the mark removed. A crash in
// between leaves a marked pair that the next open rebuilds from its data
// file in place: the old pair or the restored one. A set without index
// removes the old index (the next open builds it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/errcode.h"
#include "data/file_copy.h"
#include "data/manifest.h"

namespace vtl::data {

struct RestorePlan {
    int file = 0;                 // the declared file
    std::string data_source;      // runtime paths in the set
    std::string index_source;
    bool has_index = false;
    std::string manifest;         // the manifest that lists them; empty when none
    std::optional<ManifestEntry> data_entry;
    std::optional<ManifestEntry> index_entry;
};

// What restoring the chosen file (runtime path) would do. 0; 164 with the
// path when it does not exist; 163 with its name when it is no declared
// file's data file or index; 131 naming the manifest when it is damaged,
// or the file the manifest does not list.
core::ErrCode restore_plan(std::string_view chosen, RestorePlan& out);

// Restores the pair as planned (the caller closed this process's open of
// it, or refused). 0; 175 naming the file when another process holds it;
// 131 naming the set's file whose copy does not match the manifest (or,
// without one, that does not hold whole records); the failure of a copy.
core::ErrCode restore_pair(const RestorePlan& plan, CopyProgress progress);

}  // namespace vtl::data
