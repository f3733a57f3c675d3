#include "data/key_value.h"

namespace vtl::data {

void key_value_of(const KeyDecl& key, std::string_view record, std::string& out) {
    out.clear();
    for (int i = 0; i < key.part_count; ++i) {
        const KeyPart& p = key.parts[i];
        const std::size_t start = std::min<std::size_t>(p.offset, record.size());
        const std::size_t have = std::min<std::size_t>(p.length, record.size() - start);
        out.append(record.substr(start, have));
        out.append(p.length - have, ' ');
    }
}

}  // namespace vtl::data
