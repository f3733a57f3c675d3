// The key values of a record file's records, kept in memory by record
// number while the file is held exclusively: nobody else writes its data
// file then, so the value a search would build from a probed record is the
// value kept when the record was last read or written. Each probe of a
// search that finds no kept value reads the record as before and keeps its
// value; each record written keeps its new values. Searches thus compare
// values held together in memory instead of records scattered over the
// data file, with the same answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vtl::data {

class KeptKeys {
public:
    // Starts keeping the values of `widths.size()` keys of these widths,
    // with room for `records` records to begin with; whatever was kept goes.
    void start(const std::vector<std::uint32_t>& widths, std::uint32_t records);
    bool active() const { return !keys_.empty(); }
    // Forgets everything and stops keeping.
    void clear() { keys_.clear(); }

    // Key k's (1-based) kept value of a record, or null.
    const char* value(int k, std::uint32_t record) const {
        const Key& key = keys_[static_cast<std::size_t>(k) - 1];
        if (record >= key.known.size() || !key.known[record]) return nullptr;
        return reinterpret_cast<const char*>(key.values.get()) + static_cast<std::size_t>(record) * key.width;
    }
    // Keeps key k's value of a record (cut or padded with blanks).
    void keep(int k, std::uint32_t record, std::string_view value);
    // Forgets one record's values.
    void forget(std::uint32_t record);

private:
    struct Key {
        std::uint32_t width = 0;
        // Record r's value at r × width, for the records `known` has room
        // for. Left unset until kept: the memory of values never kept is
        // never touched.
        std::unique_ptr<unsigned char[]> values;  // unsigned: copied unset without harm
        std::vector<bool> known;  // by record number
    };
    static void make_room(Key& key, std::size_t records);
    std::vector<Key> keys_;
};

}  // namespace vtl::data
