/*
 * Picks the program for a viewer kind and starts it on a file or an address, converting the
 * runtime's CP1252 text into what the operating system takes.
 */
#include "shell/viewers.h"

#include <cstdlib>
#include <vector>

#include "platform/os_path.h"
#include "platform/os_process.h"
#include "platform/text_codec.h"
#include "platform/window_layer.h"

namespace vtl::shell {

namespace {

constexpr std::string_view kDefaultViewer = "xdg-open";

bool is_address(std::string_view file) { return file.find("://") != std::string_view::npos; }

}  // namespace

std::string viewer_program(ViewerKind kind) {
    // For example, kind 3 reads VENTALIO_VIEWER_3; an unset or empty variable falls back to
    // xdg-open.
    const std::string name = "VENTALIO_VIEWER_" + std::to_string(static_cast<int>(kind));
    const char* program = std::getenv(name.c_str());
    if (program != nullptr && *program != 0) return program;
    return std::string(kDefaultViewer);
}

core::ErrCode viewer_open(ViewerKind kind, std::string_view file) {
    const std::string program = viewer_program(kind);
    // Addresses are only re-encoded to UTF-8, and anything else is resolved as a runtime path.
    const std::string target = is_address(file) ? platform::cp1252_to_utf8(file) : platform::os_path_resolve(file);
    platform::WindowLayer& layer = platform::window_layer();
    if (layer.headless()) {
        // The notice is written in CP1252, so program and target are converted back before they
        // are joined.
        layer.notice("ventalio: sin pantalla no se abre ning\xFAn visor; " + platform::utf8_to_cp1252(program) +
                     " mostrar\xED" "a " + platform::utf8_to_cp1252(target));
        return kViewerNotStarted;
    }
    return platform::os_process_start({program, target}) ? core::err::kOk : kViewerNotStarted;
}

}  // namespace vtl::shell
