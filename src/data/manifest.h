// The manifest of a backup set: a text file at the set's top (CR LF line
// ends) naming the application, the date and time the set was taken, and
// for each file its path inside the set, its size and its SHA-256:
//
//   VENTALIO BACKUP SET
//   APP VT
//   DATE 20261213
//   TIME 070512
//   FILE 385 3a7bd3e2...c8 datos\clientes.FD
//   END 1
//
// The END line counts the FILE lines, so a cut manifest is told from a
// whole one. Paths use "\" and are compared without case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"

namespace vtl::data {

inline constexpr std::string_view kManifestName = "MANIFEST.TXT";

struct ManifestEntry {
    std::string path;  // inside the set
    std::int64_t size = 0;
    std::string sha256;
};

struct Manifest {
    std::string app;
    std::int32_t date = 0;  // YYYYMMDD
    std::int32_t time = 0;  // HHMMSS
    std::vector<ManifestEntry> files;
};

std::string manifest_text(const Manifest& m);
// False when the text is no whole manifest.
bool manifest_parse(std::string_view text, Manifest& out);
// The entry of a path, or null.
const ManifestEntry* manifest_find(const Manifest& m, std::string_view path);

// Reads a manifest file (runtime path): 0; 164 when it is missing; 131,
// recorded with its name, when it cannot be read or is no whole manifest.
core::ErrCode manifest_read(std::string_view name, Manifest& out);

// A whole file's bytes (runtime path) through the file service, read only:
// 0, or the code of the open or 131.
core::ErrCode file_read_all(std::string_view name, std::string& out);

}  // namespace vtl::data
