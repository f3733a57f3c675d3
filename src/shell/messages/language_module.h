// Language modules: a text file of numbered catalogue entries that replaces
// the built-in texts for another language. It is looked for once, at the
// first catalogue lookup; once loaded it answers every key it holds. Lines
// are "NNNN text", where "\n" in the text stands for a line break.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::shell {

enum class CatalogueState { NotTried, Builtin, ModuleLoaded };

inline constexpr int kModuleMaxLines = 255;
inline constexpr int kModuleMaxEntries = 256;

// Looks for the module on the first call (the file name pattern comes from
// the language code of (0, 4), "*" while it is empty).
void language_module_ensure_loaded();

// Registers the lines of a module; answers whether a module is now loaded.
// A module of no lines or more than 255 lines is ignored.
bool language_module_register(std::span<const std::string> lines);

// True and the module's text when a module is loaded and holds the key; a
// key outside the module's range has no text here (the built-in answers).
bool language_module_lookup(int key, core::StrVal& text);

// "QV_LANG_%s.MSJ" for the language code of (0, 4), "*" when it is empty.
std::string language_module_file_name();

CatalogueState catalogue_state();
void catalogue_reset();


}  // namespace vtl::shell
