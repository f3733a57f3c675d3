// The customer file the record benchmarks run on, in a scratch folder made
// fresh for each run: 36-byte records of code (6), name (20) and city (10);
// key 1 the code, key 2 city and code. The folder becomes the current one
// while the file is in use (error logs of rebuilds are written there) and
// is removed with everything in it at the end.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/context.h"
#include "data/declarations.h"
#include "data/record_file.h"
#include "expr/stores/var_lifecycle.h"
#include "platform/os_path.h"

namespace vtl::bench {

struct CustomerFile {
    std::filesystem::path folder;

    explicit CustomerFile(const char* name) : folder(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        core::core_configure(512, core::kKeepCapacity);
        core::core_start();
        expr::sysvars_create();
        const std::string runtime = platform::runtime_path_from_os(folder.string());
        data::declare_file(1, core::strval_of("clientes"), core::strval_of(runtime));
        data::declare_field(core::strval_of("CODIGO"), 6, 'A');
        data::declare_field(core::strval_of("NOMBRE"), 20, 'A');
        data::declare_field(core::strval_of("CIUDAD"), 10, 'A');
        const std::array<data::KeyPart, 1> k1 = {data::KeyPart{0, 6}};
        const std::array<data::KeyPart, 2> k2 = {data::KeyPart{26, 10}, data::KeyPart{0, 6}};
        data::declare_key(1, k1);
        data::declare_key(1, k2);
    }
    ~CustomerFile() {
        data::dat_close_all();
        data::declarations_clear();
        expr::vars_free();
        core::core_stop();
        std::error_code ignored;
        std::filesystem::current_path(folder.parent_path(), ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    CustomerFile(const CustomerFile&) = delete;
    CustomerFile& operator=(const CustomerFile&) = delete;

    void remove_files() const {
        std::filesystem::remove(folder / "clientes.FD");
        std::filesystem::remove(folder / "clientes.DIR");
    }
};

}  // namespace vtl::bench
