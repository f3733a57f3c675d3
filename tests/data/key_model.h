// A literal model of the record engine's key lists, for differential tests:
// the data file as a string, each key's list as a plain sorted array whose
// inserts and removals move every later entry, the entry of a record found
// by scanning its list, and every search probe reading the probed record's
// bytes from the data file. It follows the engine's rules record for
// record: bounding searches (the first entry not below a value, the first
// above it), inserts after the last equal entry, the last freed number
// reused first, rewrites that move the entries of every key whose value
// differs between the working and the saved record (the saved record keeps
// its old contents after a rewrite), deletes that mark the first byte, the
// index written whole at close and refresh, and an index whose lists are
// out of key order built again from the data file at open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vtl::test {

class KeyModel {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    using Parts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // offset, length

    KeyModel(std::uint32_t length, std::vector<Parts> keys) : l_(length), keys_(std::move(keys)) {
        lists.resize(keys_.size());
        clear_buffer();
    }

    // What the engine would hold and show.
    std::string data;                              // the data file
    std::vector<std::vector<std::uint32_t>> lists;  // per key, record numbers in key order
    std::vector<std::uint32_t> free_list;           // oldest first
    std::string buffer;                             // working record, then saved record
    std::string index_file;                         // as last written
    std::uint32_t buffer_record = kNone;
    std::uint32_t position = 0;
    int current_key = 1;
    std::uint16_t status = 2;

    std::uint32_t n() const { return lists.empty() ? 0 : static_cast<std::uint32_t>(lists[0].size()); }
    std::string working() const { return buffer.substr(0, l_); }
    std::string saved() const { return buffer.substr(l_); }
    void set_working(std::string_view record) {
        std::string w(record.substr(0, l_));
        w.resize(l_, ' ');
        buffer.replace(0, l_, w);
    }

    std::string key_of(std::string_view record, int key) const {
        std::string out;
        for (const auto& [offset, len] : keys_[key - 1]) out.append(record.substr(offset, len));
        return out;
    }
    std::uint32_t key_length(int key) const {
        std::uint32_t total = 0;
        for (const auto& part : keys_[key - 1]) total += part.second;
        return total;
    }

    struct Found {
        std::uint16_t status = 2;
        std::uint32_t position = 0;
        std::uint32_t record = kNone;
    };

    // The bounding search over `list`, each probe reading its record.
    Found search(int key, std::string value, bool insert, const std::vector<std::uint32_t>& list) const {
        if (value.empty()) value = " ";
        value.resize(std::min<std::size_t>(value.size(), key_length(key)));
        std::uint32_t low = 0;
        std::uint32_t high = static_cast<std::uint32_t>(list.size());
        bool equal = false;
        while (low < high) {
            const std::uint32_t middle = (high - low) / 2 + low;
            const std::string probed = key_of(record(list[middle]), key);
            const int cmp = std::memcmp(value.data(), probed.data(), value.size());
            if (!insert) {
                if (cmp > 0) {
                    low = middle + 1;
                } else {
                    high = middle;
                    equal = cmp == 0;
                }
            } else {
                if (cmp < 0) {
                    high = middle;
                } else {
                    low = middle + 1;
                    equal = cmp == 0;
                }
            }
        }
        Found f;
        f.position = low;
        const auto count = static_cast<std::uint32_t>(list.size());
        if (!insert) {
            equal = equal && low < count;
        } else {
            equal = equal && low > 0;
            if (equal) --f.position;
        }
        f.status = equal ? 0 : (f.position >= count ? 2 : 1);
        f.record = f.position < count ? list[f.position] : kNone;
        return f;
    }

    std::uint16_t find(int key, const std::string& value, bool near) {
        current_key = key;
        const Found f = search(key, value, false, lists[key - 1]);
        position = f.position;
        if (f.status == 0 || (f.status == 1 && near)) read(f.record);
        return status = f.status;
    }

    // Move flags: 0x01 clear, 0x02 near, then next 0x10, previous 0x14,
    // bottom 0x20, top 0x24, anything else stays.
    std::uint16_t move(std::uint8_t flags) {
        if ((flags & 0x01) != 0) {
            clear_buffer();
            return status = 3;
        }
        std::uint16_t s = 0;
        if (n() == 0) {
            position = 0;
            s = 2;
        } else {
            std::int64_t p = position;
            switch (flags & 0x34) {
                case 0x10: ++p; break;
                case 0x14: --p; break;
                case 0x20: p = static_cast<std::int64_t>(n()) - 1; break;
                case 0x24: p = 0; break;
                default: break;
            }
            if (p < 0) {
                p = 0;
                s = 1;
            } else if (p >= n()) {
                p = static_cast<std::int64_t>(n()) - 1;
                s = 2;
            }
            position = static_cast<std::uint32_t>(p);
        }
        if (s == 0 || (s == 1 && (flags & 0x02) != 0)) {
            read(lists[current_key - 1][position]);
        } else {
            clear_buffer();
        }
        return status = s;
    }

    std::uint16_t insert() {
        const std::string w = working();
        std::vector<std::uint32_t> places(lists.size());
        std::vector<bool> equal(lists.size());
        for (int k = 1; k <= key_count(); ++k) {
            const Found f = search(k, key_of(w, k), true, lists[k - 1]);
            places[k - 1] = f.status == 0 ? f.position + 1 : f.position;
            equal[k - 1] = f.status == 0;
        }
        std::uint32_t r;
        if (!free_list.empty()) {
            r = free_list.back();
            free_list.pop_back();
        } else {
            r = std::max(n(), static_cast<std::uint32_t>(data.size() / l_));
        }
        for (int k = 1; k <= key_count(); ++k) {
            auto& list = lists[k - 1];
            list.insert(list.begin() + places[k - 1], r);
        }
        dirty_ = true;
        write(r, w);
        buffer_record = r;
        // A duplicate when the search for its place met an equal key.
        const std::uint16_t result = equal[current_key - 1] ? 6 : 0;
        position = places[current_key - 1];
        return status = result;
    }

    // Answers 0 without storing it as the status, like the engine.
    std::uint16_t rewrite() {
        if (buffer_record == kNone) return status = 2;
        if (working() == saved()) return 0;
        const std::uint32_t r = buffer_record;
        const std::string w = working();
        const std::string s = saved();
        write(r, w);
        for (int k = 1; k <= key_count(); ++k) {
            if (key_of(s, k) == key_of(w, k)) continue;
            auto& list = lists[k - 1];
            const auto it = std::find(list.begin(), list.end(), r);
            if (it == list.end()) continue;
            list.erase(it);
            const Found f = search(k, key_of(w, k), true, list);
            list.insert(list.begin() + (f.status == 0 ? f.position + 1 : f.position), r);
            dirty_ = true;
        }
        const auto& own = lists[current_key - 1];
        const auto it = std::find(own.begin(), own.end(), buffer_record);
        if (it != own.end()) position = static_cast<std::uint32_t>(it - own.begin());
        return 0;
    }

    // Flags 0x02: find the deleted record's key again, near.
    std::uint16_t remove(std::uint8_t flags) {
        if (buffer_record == kNone) return status = 2;
        const std::uint32_t r = buffer_record;
        const std::string kept = key_of(saved(), current_key);
        bool listed = false;
        for (const auto& list : lists) listed = listed || std::find(list.begin(), list.end(), r) != list.end();
        if (!listed) return status = 2;
        data[static_cast<std::size_t>(r) * l_] = '\x1B';
        for (int k = key_count(); k >= 1; --k) {
            auto& list = lists[k - 1];
            const auto it = std::find(list.begin(), list.end(), r);
            if (it != list.end()) list.erase(it);
        }
        free_list.push_back(r);
        dirty_ = true;
        buffer[0] = '\x1B';
        buffer_record = kNone;
        if ((flags & 0x02) != 0) return find(current_key, kept, true);
        return status = 0;
    }

    void refresh() {
        save();
        check_lists();
    }

    // Loading checks the lists against the data file: a list out of key
    // order makes the index be built again (each list sorted by key, equal
    // keys by record number; the free list the deleted records in
    // ascending order) and saved.
    void check_lists() {
        if (sorted()) return;
        std::vector<std::uint32_t> live;
        free_list.clear();
        for (std::uint32_t r = 0; r < data.size() / l_; ++r)
            (data[static_cast<std::size_t>(r) * l_] == '\x1B' ? free_list : live).push_back(r);
        for (int k = 1; k <= key_count(); ++k) {
            lists[k - 1] = live;
            std::stable_sort(lists[k - 1].begin(), lists[k - 1].end(), [&](std::uint32_t a, std::uint32_t b) {
                return key_of(record(a), k) < key_of(record(b), k);
            });
        }
        index_file = index_bytes();
    }

    std::uint16_t reopen() {
        save();
        check_lists();
        current_key = 1;
        status = 2;
        position = 0;
        clear_buffer();
        return move(0x24);
    }

    // The count from a start value (near) while the keys' first (limit
    // length) bytes are not above the limit; position, status and buffer
    // stay as they were.
    std::uint32_t count(int key, const std::string& start, const std::string& limit) {
        const Found f = search(key, start, false, lists[key - 1]);
        if (f.status >= 2) return 0;
        std::uint32_t c = 0;
        for (std::uint32_t p = f.position; p < n(); ++p) {
            const std::string k = key_of(record(lists[key - 1][p]), key);
            if (!limit.empty() && std::memcmp(k.data(), limit.data(), limit.size()) > 0) break;
            ++c;
        }
        return c;
    }

    std::uint32_t record_number() const {
        if (position >= n()) return kNone;
        return lists[current_key - 1][position];
    }

    // The index as the engine writes it.
    std::string index_bytes() const {
        std::string out;
        const auto put = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        put(static_cast<std::uint32_t>(free_list.size()));
        put(n());
        for (auto v : free_list) put(v);
        for (const auto& list : lists)
            for (auto v : list) put(v);
        return out;
    }

private:
    bool sorted() const {
        for (int k = 1; k <= key_count(); ++k) {
            const auto& list = lists[k - 1];
            for (std::size_t i = 1; i < list.size(); ++i)
                if (key_of(record(list[i - 1]), k) > key_of(record(list[i]), k)) return false;
        }
        return true;
    }
    int key_count() const { return static_cast<int>(keys_.size()); }
    std::string record(std::uint32_t r) const { return data.substr(static_cast<std::size_t>(r) * l_, l_); }
    void read(std::uint32_t r) {
        const std::string rec = record(r);
        buffer = rec + rec;
        buffer_record = r;
    }
    void write(std::uint32_t r, const std::string& rec) {
        const std::size_t at = static_cast<std::size_t>(r) * l_;
        if (data.size() < at + l_) data.resize(at + l_, '\0');
        data.replace(at, l_, rec);
    }
    void clear_buffer() {
        buffer.assign(2 * l_, ' ');
        buffer_record = kNone;
    }
    void save() {
        if (dirty_) index_file = index_bytes();
        dirty_ = false;
    }

    std::uint32_t l_;
    std::vector<Parts> keys_;
    bool dirty_ = false;
};

}  // namespace vtl::test
