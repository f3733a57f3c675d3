// Backup manifests over arbitrary bytes: whatever the manifest parser
// accepts must be written back by the manifest writer as a text it
// accepts again with the same application, date, time and files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl;
    data::Manifest m;
    if (!data::manifest_parse(std::string_view(reinterpret_cast<const char*>(data), size), m)) return 0;
    data::Manifest again;
    if (!data::manifest_parse(data::manifest_text(m), again)) std::abort();
    if (again.app != m.app || again.date != m.date || again.time != m.time || again.files.size() != m.files.size())
        std::abort();
    for (std::size_t i = 0; i < m.files.size(); ++i) {
        const data::ManifestEntry& a = m.files[i];
        const data::ManifestEntry& b = again.files[i];
        if (a.path != b.path || a.size != b.size || a.sha256 != b.sha256) std::abort();
    }
    return 0;
}
