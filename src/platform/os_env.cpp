/*
 * Looks up environment variables by runtime name, giving the names Windows programs expect a Unix
 * counterpart when they are unset. os_env_get tries the name as given, then in ASCII upper case,
 * then the fallback listed in kWindowsNames. The value becomes a runtime path for those listed
 * names and code page 1252 text for all others.
 */
#include "platform/os_env.h"

#include <array>
#include <cstdlib>

#include "platform/os_path.h"
#include "platform/text_codec.h"

namespace vtl::platform {

namespace {

enum class Fallback { Temp, Home, Empty, Config, Fixed };

struct WindowsName {
    std::string_view name;
    Fallback fallback;
    std::string_view fixed;  // the folder of Fallback::Fixed
};

constexpr std::array<WindowsName, 10> kWindowsNames = {{
    {"TEMP", Fallback::Temp, ""},
    {"USERPROFILE", Fallback::Home, ""},
    {"HOMEPATH", Fallback::Home, ""},
    {"HOMEDRIVE", Fallback::Empty, ""},
    {"SYSTEMDRIVE", Fallback::Empty, ""},
    {"APPDATA", Fallback::Config, ""},
    {"ALLUSERSPROFILE", Fallback::Fixed, "/etc/xdg"},
    {"ProgramFiles", Fallback::Fixed, "/usr/local"},
    {"CommonProgramFiles", Fallback::Fixed, "/usr/local"},
    {"SystemRoot", Fallback::Fixed, "/"},
}};

const WindowsName* windows_name(std::string_view name) {
    for (const WindowsName& w : kWindowsNames)
        if (os_name_equal(w.name, name)) return &w;
    return nullptr;
}

std::optional<std::string> raw(const std::string& utf8_name) {
    const char* value = std::getenv(utf8_name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> fallback_value(const WindowsName& w) {
    switch (w.fallback) {
        case Fallback::Temp: {
            auto dir = raw("TMPDIR");
            return dir && !dir->empty() ? *dir : std::string("/tmp");
        }
        case Fallback::Home:
            return raw("HOME");
        case Fallback::Empty:
            return std::string();
        case Fallback::Config: {
            auto config = raw("XDG_CONFIG_HOME");
            // APPDATA uses a non-empty XDG_CONFIG_HOME, else HOME plus "/.config", and gives
            // nothing without HOME.
            if (config && !config->empty()) return config;
            auto home = raw("HOME");
            if (!home) return std::nullopt;
            return *home + "/.config";
        }
        case Fallback::Fixed:
            return std::string(w.fixed);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> os_env_get(std::string_view name) {
    // Empty names and names containing '=' give nullopt.
    if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;
    const std::string utf8_name = cp1252_to_utf8(name);
    std::optional<std::string> value = raw(utf8_name);
    if (!value) {
        std::string upper = utf8_name;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        // The upper-case retry is made only when it differs, so "temp" also finds TEMP.
        if (upper != utf8_name) value = raw(upper);
    }
    const WindowsName* w = windows_name(name);
    // The fallback applies only when neither spelling is set; a variable set to empty is returned
    // as it is.
    if (!value && w != nullptr) value = fallback_value(*w);
    if (!value) return std::nullopt;
    return w != nullptr ? runtime_path_from_os(*value) : utf8_to_cp1252(*value);
}

}  // namespace vtl::platform
