// Paths and folders of the application: joining and resolving runtime paths
// ("\" separators, perhaps a drive letter), the seven folder kinds, the
// percent-sign macros of file names, and finding a file in a list of
// folders. The folders live in section 0 of the environment table: (0, 5)
// the definitions folders, (0, 6) the documents folder, (0, 7) help.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::core {

enum class FolderKind : int {
    RunPath = 1,   // APPPATH_RUNPATH: the program's folder
    Default = 2,   // APPPATH_DEFAULT: (0, 5)
    Data = 3,      // APPPATH_DATA: the common data folder
    Docs = 4,      // APPPATH_DOCS: (0, 6), else the current folder
    Help = 5,      // APPPATH_HELP: (0, 7), else "Help" beside the definitions
    Backup = 6,    // APPPATH_BACKUP: "Backups" in the documents folder
    BackRel = 7,   // APPPATH_BACKREL: current folder, Backups, host, database
};

inline constexpr int kFolderKinds = 7;

// Every "/" becomes "\"; one "\" goes between the parts when neither side
// has one and both are non-empty.
std::string path_join(std::string_view left, std::string_view right);

// Leading ".." fields each take the base up one folder; the rest is joined
// to it and every "\.\" becomes "\".
std::string path_resolve(std::string_view base, std::string_view relative);

// The folder of a kind (1 to 7); the empty text for another number.
std::string folder_path(int kind);

// mode 1: the definitions folder becomes the program's folder when unset;
// mode 2: it becomes DPATH, or "..\APPS" from the current folder. Then the
// help folder is set (mode 1 only when unset).
ErrCode folders_init(int mode);

// Replaces the folder and Windows environment macros (%APPPATH_DATA%,
// %TEMP%...), then hands the rest to env_expand_macros.
std::string path_expand(std::string_view text);

// Replaces the runtime-setting macros (%APNAME%, %DATAPATH%,
// %DATABASE_HOST%...) outside quotes; unknown names expand to nothing.
std::string env_expand_macros(std::string_view text);

// The first of the name alone and the name in each comma field of
// `folders` that exists; empty when none does.
std::string find_in_folders(std::string_view folders, std::string_view name);

// Creates the folder and its missing parents; 163 with the path as error
// text when it has no folder part.
ErrCode folder_create(std::string_view path);

// True when the runtime path names an existing file or folder.
bool path_exists(std::string_view path);

}  // namespace vtl::core
