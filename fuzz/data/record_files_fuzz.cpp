// The record engine on arbitrary data and index files: the input gives the
// two files' bytes and then a list of operations (inserts, finds, moves,
// rewrites, deletes, refreshes, reads by number, counts, reopens and
// reorganisations) run on them. Whatever the files hold, nothing may read
// or write out of bounds, and an index written back must be exactly
// 8 + 4F + 4NK bytes long for the counts it starts with.
//
// The first open checks the index against the data file and rebuilds it
// when it fails: whatever the index bytes were, walking the first key then
// gives every whole record of the data file that is not deleted, once
// each, in key order, and a read-write open leaves an index file that
// passes the check.
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/arena.h"
#include "core/context.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "data/context.h"
#include "data/file_ref.h"
#include "data/index_check.h"
#include "data/navigation.h"
#include "data/record_edit.h"
#include "data/record_file.h"
#include "data/record_buffer.h"
#include "data/record_io.h"
#include "data/reorganise.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/os_path.h"

namespace {

namespace core = vtl::core;
namespace data = vtl::data;

constexpr std::uint16_t kLength = 8;
constexpr int kKeys = 2;

std::string folder;

bool started() {
    core::core_configure(512, core::kKeepCapacity);
    if (core::core_start() != 0 || vtl::expr::sysvars_create() != 0) return false;
    char templ[] = "/tmp/vtl-fuzz-data-XXXXXX";
    if (::mkdtemp(templ) == nullptr) return false;
    folder = templ;
    const std::string runtime = vtl::platform::runtime_path_from_os(folder);
    if (data::declare_file(1, core::strval_of("f"), core::strval_of(runtime)) != 0) return false;
    data::declare_field(core::strval_of("A"), 4, 'A');
    data::declare_field(core::strval_of("B"), 4, 'A');
    const std::array<data::KeyPart, 1> k1 = {data::KeyPart{0, 4}};
    const std::array<data::KeyPart, 2> k2 = {data::KeyPart{4, 4}, data::KeyPart{0, 2}};
    return data::declare_key(1, k1) == 0 && data::declare_key(1, k2) == 0;
}

void write_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& name) {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t u32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The input, read a piece at a time; past its end every piece is empty.
struct Input {
    std::string_view rest;
    std::uint8_t byte() {
        if (rest.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(rest[0]);
        rest.remove_prefix(1);
        return b;
    }
    std::string_view take(std::size_t n) {
        n = std::min(n, rest.size());
        const std::string_view s = rest.substr(0, n);
        rest.remove_prefix(n);
        return s;
    }
};

// Open flags without the exclusive bit: lock files go to the current
// folder, which the fuzzer's own files share.
constexpr std::uint8_t kFlagsTried = 0x19;

// The live records of the data file as written: the whole records whose
// first byte is not ESC.
std::uint32_t live_records(std::string_view bytes) {
    std::uint32_t n = 0;
    for (std::size_t at = 0; at + kLength <= bytes.size(); at += kLength)
        if (bytes[at] != data::kDeletedMark) ++n;
    return n;
}

// After the first open: the index in use holds exactly the live records.
void check_open(std::uint8_t flags, vtl::core::ErrCode opened, std::uint32_t live) {
    if (opened > 2 || (flags & data::open_mode::kNoIndex) != 0) return;
    data::FileRef ref;
    if (data::dat_open_ref(1, ref) != 0 || data::dat_use_key(ref, 1) != 0) std::abort();
    std::vector<bool> seen;
    std::string previous;
    std::uint32_t walked = 0;
    for (auto s = data::dat_move(1, data::move_flag::kTop); s == 0; s = data::dat_move(1, data::move_flag::kNext)) {
        const std::uint32_t r = data::dat_record_number(1);
        if (r >= seen.size()) seen.resize(r + 1, false);
        if (seen[r] || ++walked > live) std::abort();
        seen[r] = true;
        vtl::core::ScratchScope scope;
        const std::string key = std::string(data::dat_get_buffer(1, 1).view().substr(0, 4));
        if (key[0] == data::kDeletedMark || (walked > 1 && key < previous)) std::abort();
        previous = key;
    }
    if (walked != live) std::abort();
    if ((flags & data::open_mode::kReadOnly) == 0) {
        data::IndexCheck check;
        if (data::dat_index_check(ref, data::CheckDepth::Whole, check) != 0 || check.fault != data::IndexFault::None)
            std::abort();
    }
}

void run(Input& in, std::uint32_t live) {
    const std::uint8_t flags = in.byte() & kFlagsTried;
    check_open(flags, data::dat_open(1, flags), live);
    for (int steps = 0; steps < 64 && !in.rest.empty(); ++steps) {
        switch (in.byte() % 10) {
            case 0:
                data::dat_set_buffer(1, 1, core::strval_of(in.take(kLength)));
                data::dat_insert(1);
                break;
            case 1: {
                const int key = in.byte() % 3 + 1;
                data::dat_find(1, key, core::strval_of(in.take(in.byte() % 6)), in.byte() & 3);
                break;
            }
            case 2: data::dat_move(1, in.byte()); break;
            case 3:
                data::dat_set_buffer(1, 1, core::strval_of(in.take(kLength)));
                data::dat_rewrite(1);
                break;
            case 4: data::dat_delete(1, in.byte()); break;
            case 5: data::dat_refresh(1, 0); break;
            case 6: data::dat_read_record(1, in.byte(), in.byte() % 4); break;
            case 7: {
                std::uint32_t count = 0;
                data::dat_record_count(1, count);
                break;
            }
            case 8: data::dat_open(1, in.byte() & kFlagsTried); break;
            default: data::dat_reorganise(1, nullptr); break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool ready = started();
    if (!ready) return 0;
    Input in{std::string_view(reinterpret_cast<const char*>(bytes), size)};
    const std::size_t data_size = in.byte();
    const std::string_view data_bytes = in.take(data_size * 2);
    write_file("f.FD", data_bytes);
    const std::size_t index_size = in.byte();
    write_file("f.DIR", in.take(index_size * 2));
    std::filesystem::remove(folder + "/f.TMP");

    run(in, live_records(data_bytes));
    const bool written = data::data_context().index[0].dirty;
    data::dat_close_all();

    const std::string index = read_file("f.DIR");
    if (written && index.size() >= 8) {
        const std::uint64_t expected = 8 + 4ull * u32(index, 0) + 4ull * u32(index, 4) * kKeys;
        if (index.size() != expected) std::abort();
    }
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    core::err_clear();
    return 0;
}
