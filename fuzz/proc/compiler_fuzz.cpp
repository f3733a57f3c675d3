// The procedure compiler on arbitrary file contents: the input's lines are
// queued as a procedure file's lines and compiled. Whatever the lines, the
// compile must leave none of them queued, and every jump, block end and
// entry point of a procedure it accepts must lie within its statements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/context.h"
#include "core/env_table.h"
#include "core/pending_error.h"
#include "proc/compiler.h"

namespace {

bool started() {
    vtl::core::core_configure(512, vtl::core::kKeepCapacity);
    return vtl::core::core_start() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = started();
    if (!ready) return 0;
    namespace core = vtl::core;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vtl::proc::Procedure p;
    p.name = "FUZZ.PDC";
    std::size_t at = 0;
    while (at <= input.size() && p.line_count < 4000) {
        std::size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        if (core::env_push(core::env::kFileLines, core::strval_of(input.substr(at, end - at))) != 0) break;
        ++p.line_count;
        at = end + 1;
    }
    const core::ErrCode r = vtl::proc::procedure_compile(p);
    if (core::env_count(core::env::kFileLines) != 0) std::abort();
    if (r == 0) {
        if (p.texts.size() != p.statements.size()) std::abort();
        for (const vtl::proc::Statement& st : p.statements)
            if (st.target > p.count()) std::abort();
        for (std::uint16_t e : p.entry_positions)
            if (e > p.count()) std::abort();
    }
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
    core::err_clear();
    return 0;
}
