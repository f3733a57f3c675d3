// Dictionary lines over arbitrary bytes: the input is cut into lines, each
// line (up to the 512 bytes a dictionary line may hold) is applied as a line
// of "VTDICC.DAT" would be, and the final checks and default keys follow;
// the declarations are then forgotten for the next input. Includes look for
// their dictionary by name in the current folder: run the target in an
// empty folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/arena.h"
#include "core/context.h"
#include "core/pending_error.h"
#include "data/dict_lines.h"
#include "data/dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vtl;
    static const bool started = [] {
        core::core_configure(512, core::kKeepCapacity);
        return core::core_start() == core::err::kOk;
    }();
    if (!started) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    data::DictLoad load;
    load.folders = "\\nonexistent-vtl-folder";
    load.source = "VTDICC.DAT";
    load.prefixes.push_back("VT");
    core::ErrCode result = core::err::kOk;
    while (!rest.empty() && result == core::err::kOk) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > data::kDictLineLimit) continue;
        ++load.line;
        data::DictLine parsed;
        (void)data::dict_parse_line(line, &parsed);
        core::ScratchScope scope;
        result = data::dict_apply_line(load, line);
    }
    if (result == core::err::kOk) (void)data::dict_finish(load);
    data::declarations_clear();
    core::err_clear();
    return 0;
}
