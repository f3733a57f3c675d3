#include "data/kept_keys.h"

#include <algorithm>

namespace vtl::data {

void KeptKeys::start(const std::vector<std::uint32_t>& widths, std::uint32_t records) {
    keys_.clear();
    keys_.resize(widths.size());
    for (std::size_t k = 0; k < widths.size(); ++k) {
        keys_[k].width = widths[k];
        // A quarter more than the file holds, for the records added next.
        make_room(keys_[k], static_cast<std::size_t>(records) + records / 4 + 64);
    }
}

void KeptKeys::make_room(Key& key, std::size_t records) {
    std::unique_ptr<unsigned char[]> values(new unsigned char[records * key.width]);
    if (key.values != nullptr) std::copy_n(key.values.get(), key.known.size() * key.width, values.get());
    key.values = std::move(values);
    key.known.resize(records, false);
}

void KeptKeys::keep(int k, std::uint32_t record, std::string_view value) {
    Key& key = keys_[static_cast<std::size_t>(k) - 1];
    if (record >= key.known.size()) {
        // Room grows by half again, so a file that grows one record at a
        // time moves its values a logarithmic number of times.
        make_room(key, std::max<std::size_t>(record + 1, key.known.size() + key.known.size() / 2));
    }
    char* at = reinterpret_cast<char*>(key.values.get()) + static_cast<std::size_t>(record) * key.width;
    const std::size_t n = std::min<std::size_t>(value.size(), key.width);
    std::copy_n(value.data(), n, at);
    std::fill_n(at + n, key.width - n, ' ');
    key.known[record] = true;
}

void KeptKeys::forget(std::uint32_t record) {
    for (Key& key : keys_)
        if (record < key.known.size()) key.known[record] = false;
}

}  // namespace vtl::data
