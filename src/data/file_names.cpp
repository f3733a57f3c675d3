/*
 * Builds the disk paths of a declared record file: the declared name and folder with an extension
 * chosen by kind and by the _COMPAT bits, the lock path from the current folder, and
 * temporary-file paths in the TEMP folder. dat_file_name and dat_lock_path answer empty for an
 * undeclared file.
 */
#include "data/file_names.h"

#include <optional>

#include "core/arena.h"
#include "core/file_service_names.h"
#include "data/declarations.h"
#include "expr/stores/sysvars.h"
#include "platform/os_env.h"
#include "platform/os_path.h"

namespace vtl::data {

namespace {

// Position in the list is the kind.
constexpr std::string_view kExtensions[] = {"", "", "FD", "DIR", "NDX", "TMP", "TXT"};
constexpr std::size_t kShortNameLength = 8;

bool compat(std::int16_t bit) { return expr::sysvar_test(static_cast<int>(expr::SysVar::Compat), bit); }

}  // namespace

bool dat_temporary_mode() { return expr::sysvar_test(static_cast<int>(expr::SysVar::UpStat), kUpstatTemporary); }

std::string dat_file_name(int file, FileKind kind) {
    if (decl_file(file) == nullptr) return {};
    std::string name(decl_file_name(file).view());
    if (kind == FileKind::Declared) return name;
    std::string folder(decl_file_folder(file).view());
    // Truncation applies to every kind but Declared, so the data, index, copy and text files share
    // the same eight-character stem.
    if (compat(kCompatShortNames) && name.size() > kShortNameLength) name.resize(kShortNameLength);
    std::string_view ext = kExtensions[static_cast<int>(kind)];
    if (kind == FileKind::Index && compat(kCompatNdxIndex)) ext = kExtensions[static_cast<int>(FileKind::Ndx)];
    std::string path = folder;
    // A backslash goes in only between a non-empty folder not ending in one and a name not
    // starting with one: folder "C:\DB" and name "ORDERS" as Data give "C:\DB\ORDERS.FD".
    if (!folder.empty() && folder.back() != '\\' && (name.empty() || name.front() != '\\')) path += '\\';
    path += name;
    path += '.';
    path += ext;
    return path;
}

std::string dat_lock_path(int file) {
    if (decl_file(file) == nullptr) return {};
    core::ScratchScope scope;
    const core::StrVal cwd = core::file_getcwd();
    // The current folder's StrVal is copied into a std::string while the scratch scope is alive,
    // and only the declared name is appended, not the declared folder.
    std::string runtime(cwd.is_text() ? cwd.view() : std::string_view("."));
    if (!runtime.empty() && runtime.back() != '\\') runtime += '\\';
    runtime += decl_file_name(file).view();
    runtime += ".lock";
    return platform::os_path_resolve(runtime);
}

core::ErrCode dat_temp_file(std::string_view extension, std::string& path) {
    core::ScratchScope scope;
    const core::StrVal name = core::file_temp_name(core::strval_of(extension));
    if (ErrCode e = core::strval_error_of(name)) return e;
    const std::optional<std::string> temp = platform::os_env_get("TEMP");
    path = platform::runtime_path_from_os(platform::os_path_resolve(temp ? *temp : std::string()));
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += name.view();
    return core::err::kOk;
}

}  // namespace vtl::data
