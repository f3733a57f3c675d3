/*
 * Finds and shows the user's help. help_find searches the name, then its language variant, through
 * find_one's folder list, and makes a relative result absolute against the current folder.
 * help_window shows the about box when given parameters; otherwise it opens the on-line help when
 * both the application's second field and kHelpServerVariable are set, else help_pages.
 * help_text_show loads one section through environment queue kFileLines, emptied before and after,
 * and shows it with its first line as caption. about_show fills message 0076; folder_choose opens
 * the layer's folder dialog.
 */
#include "shell/help.h"

#include <cstdlib>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_names.h"
#include "core/file_service_whole.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "expr/stores/sysvars.h"
#include "platform/os_path.h"
#include "platform/text_codec.h"
#include "platform/window_layer.h"
#include "proc/keywords.h"
#include "screens/window_stack.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_report.h"
#include "shell/messages/language_names.h"
#include "shell/viewers.h"

namespace vtl::shell {

namespace {

namespace env = core::env;

constexpr std::string_view kHelpIndex = "index.html";
constexpr std::string_view kHelpTextFile = "HELP.HLP";
constexpr std::string_view kLocalHelpFolder = "Help";
// The path of the help on the on-line server, before the application's part.
constexpr std::string_view kOnlineHelpPath = "ftp/help/Windows";
// The first section whose lines carry four digits.
constexpr int kFourDigitSections = 100;
// The fixed parts of the about text.
constexpr std::string_view kAboutYear = "2017";
constexpr std::string_view kVersion = "2.20";
constexpr std::string_view kAboutBuild = "1700";

std::string setting(int slot) { return std::string(core::env_get(env::kSettings, slot).view()); }

// The application code's second ":" field (0, 2).
std::string application_second_field() {
    const std::string code = setting(env::kApName);
    const std::size_t colon = code.find(':');
    // "AB:12" gives "12"; a code without ":" gives empty, and help_window then skips the on-line
    // help.
    return colon == std::string::npos ? std::string() : code.substr(colon + 1);
}

std::string application_prefix() {
    const std::string code = setting(env::kApName);
    // find gives npos without a colon, so the minimum takes at most two characters: "ABC:1" gives
    // "AB", "A:1" gives "A", "ABCD" gives "AB".
    return code.substr(0, std::min<std::size_t>(2, code.find(':')));
}

// The program path: the first word of the command line (0, 1), unquoted.
std::string program_path() {
    const std::string line = setting(env::kCmdLine);
    std::string_view first(line);
    const std::size_t end = proc::word_end(first);
    // With no word end the whole line is the first word. Quotes are stripped only when both ends
    // carry the same one.
    if (end != std::string_view::npos) first = first.substr(0, end);
    if (first.size() >= 2 && (first.front() == '"' || first.front() == '\'') && first.back() == first.front())
        first = first.substr(1, first.size() - 2);
    return std::string(first);
}

void not_found_box(std::string_view name) {
    std::string text(msg("0072").view());
    text += "\r\n";
    text += name;
    const std::string caption(msg("0071").view());
    message_box(text, caption, static_cast<int>(BoxKind::Info));
}

// The name alone, the definitions folders, the help folder, and the help
// folder of the current folder (where a shop started in its own folder,
// whose definitions are found there as names alone, keeps its pages).
std::string find_one(std::string_view name) {
    const std::string folders =
        setting(env::kDocPath) + "," + setting(env::kHelpPath) + "," + std::string(kLocalHelpFolder);
    return core::find_in_folders(folders, name);
}

}  // namespace

std::string help_find(std::string_view name) {
    // An empty name means the prefix plus "HELP.HLP", e.g. "ABHELP.HLP".
    std::string wanted = name.empty() ? application_prefix() + std::string(kHelpTextFile) : std::string(name);
    std::string found = find_one(wanted);
    // The language variant is tried only when the plain name is found nowhere.
    if (found.empty()) found = find_one(language_file_name(wanted, kCurrentLanguage));
    if (found.empty()) return found;
    // Relative to the current folder, as the viewer started with it may
    // not be.
    const bool absolute = found.front() == '\\' || (found.size() > 1 && found[1] == ':');
    if (!absolute) {
        const core::ScratchScope scope;
        const core::StrVal cwd = core::file_getcwd();
        if (core::strval_error_of(cwd) == 0) found = core::path_join(cwd.view(), found);
    }
    return found;
}

core::ErrCode help_pages(std::string_view prefix) {
    std::string name = std::string(prefix) + std::string(kHelpIndex);
    std::string page = help_find(name);
    if (page.empty()) {
        name = kHelpIndex;
        page = help_find(name);
    }
    if (page.empty()) {
        // The box names the prefixed page even after the fallback was also missing, and the caller
        // still gets success.
        not_found_box(std::string(prefix) + std::string(kHelpIndex));
        return core::err::kOk;
    }
    viewer_open(ViewerKind::WebBrowser, page);
    return core::err::kOk;
}

core::ErrCode help_window(std::string_view parameters) {
    if (!parameters.empty()) {
        // Any non-empty parameters show the about box, with the Precis system variable as its
        // text.
        about_show(std::to_string(expr::sysvar_get(expr::SysVar::Precis)));
        return core::err::kOk;
    }
    const std::string second = application_second_field();
    const char* server = std::getenv(kHelpServerVariable);
    // Both the application's second field and a non-empty server value are needed; otherwise the
    // local pages open.
    if (!second.empty() && server != nullptr && *server != 0) {
        // An address: its parts join with "/".
        std::string address = platform::utf8_to_cp1252(server);
        while (!address.empty() && address.back() == '/') address.pop_back();
        // Trailing slashes are removed first, so "SERVER//" and "SERVER" both give
        // "SERVER/ftp/help/Windows/12" for second field "12".
        address += "/";
        address += kOnlineHelpPath;
        address += "/";
        address += second;
        viewer_open(ViewerKind::WebBrowser, address);
        return core::err::kOk;
    }
    return help_pages(application_prefix());
}

core::ErrCode help_text_show(std::string_view file_and_section) {
    const std::size_t comma = file_and_section.rfind(',');
    const std::string file(file_and_section.substr(0, comma));
    const core::ScratchScope scope;
    const int section = comma == std::string_view::npos
                            ? 0
                            : static_cast<int>(core::text_to_int(core::strval_of(file_and_section.substr(comma + 1))));
    const std::string path = help_find(file);
    // The name the error reports, the default help file when none was given.
    const std::string shown = file.empty() ? application_prefix() + std::string(kHelpTextFile) : file;
    if (path.empty() || section <= 0)
        return core::env_set_error_text(core::err::kFileNotFound, core::strval_of(shown), false);
    // Two digits and a separator up to 99, four digits and one from 100 up.
    constexpr int kTwoDigitLayout = 1;
    constexpr int kFourDigitLayout = 3;
    // Section 99 uses layout 1, section 100 uses layout 3.
    const int layout = section < kFourDigitSections ? kTwoDigitLayout : kFourDigitLayout;
    constexpr int kQueue = env::kFileLines;
    // Emptied before and after, so no lines from another load mix in or stay behind.
    core::env_truncate(kQueue, 0);
    const core::FileLines lines = core::file_load_lines(core::strval_of(path), layout, section, kQueue);
    std::string caption;
    std::string text;
    for (int i = 0; i < lines.count; ++i) {
        const std::string line(core::env_top(kQueue).view());
        core::env_pop(kQueue);
        if (i == 0) {
            caption = line;
            continue;
        }
        if (i > 1) text += "\r\n";
        text += line;
    }
    core::env_truncate(kQueue, 0);
    if (lines.count == 0) {
        // The file was found but the section was not: the error names both, e.g. "HELP.HLP,12".
        return core::env_set_error_text(core::err::kFileNotFound,
                                        core::strval_of(shown + "," + std::to_string(section)), false);
    }
    message_box(text, caption, static_cast<int>(BoxKind::Info));
    return core::err::kOk;
}

void about_show(std::string_view text) {
    const core::ScratchScope scope;
    const std::string title = setting(env::kApDesc);
    const std::string language = setting(env::kLangCode);
    const std::string program = program_path();
    const std::string definitions = core::folder_path(static_cast<int>(core::FolderKind::Default));
    const std::string data = core::folder_path(static_cast<int>(core::FolderKind::Data));
    // The ten arguments go in message 0076's order; the fourth is always empty. A formatting error
    // leaves the box empty but still shows it.
    const core::StrVal about = msg_format(
        "0076", {core::FormatArg(kAboutYear), core::FormatArg(title), core::FormatArg(kVersion), core::FormatArg(""),
                 core::FormatArg(language), core::FormatArg(text), core::FormatArg(kAboutBuild),
                 core::FormatArg(program), core::FormatArg(definitions), core::FormatArg(data)});
    const std::string caption(msg("0075").view());
    message_box(core::strval_error_of(about) == 0 ? std::string(about.view()) : std::string(), caption,
                static_cast<int>(BoxKind::Info));
}

std::string folder_choose(std::string_view start, std::string_view title) {
    std::string from(start);
    if (from.empty()) {
        const core::ScratchScope scope;
        const core::StrVal cwd = core::file_getcwd();
        if (core::strval_error_of(cwd) == 0) from = cwd.view();
    }
    // An empty title uses message 0049; the folder dialog gets no filter.
    const std::string caption = title.empty() ? std::string(msg("0049").view()) : std::string(title);
    const std::optional<std::string> chosen =
        platform::window_layer().file_dialog(screens::win_top(), platform::FileDialog::Folder, caption, from, "");
    // A cancelled dialog gives an empty string.
    return chosen.value_or(std::string());
}

}  // namespace vtl::shell
