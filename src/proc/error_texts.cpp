/*
 * Formats a text in the scratch arena, capped at kMaxText, and adds it to the last error text:
 * error_text_join trims the stored text and appends directly, error_text_add goes through
 * env_set_error_text. Both answer the code they were given, even when formatting fails and nothing
 * is added.
 */
#include "proc/error_texts.h"

#include "core/arena.h"
#include "core/env_table.h"

namespace vtl::proc {

namespace {

core::StrVal filled(std::string_view format, std::initializer_list<core::FormatArg> args) {
    return core::text_format(static_cast<std::uint32_t>(core::kMaxText), format, args);
}

}  // namespace

core::ErrCode error_text_join(core::ErrCode code, std::string_view format,
                              std::initializer_list<core::FormatArg> args) {
    core::ScratchScope scope;
    const core::StrVal text = filled(format, args);
    if (core::strval_error_of(text) != 0) return code;
    std::string_view kept = core::env_get(core::env::kEnvVar, core::env::kErrorText).view();
    // As for every addition, the oldest lines stay and the text stays short.
    while (kept.size() > core::kErrorTextKeep) {
        // Each pass cuts at the last '\r', dropping the newest line; a text without any '\r' is
        // cut to kErrorTextKeep bytes.
        const auto cr = kept.rfind('\r');
        kept = cr == std::string_view::npos ? kept.substr(0, core::kErrorTextKeep) : kept.substr(0, cr);
    }
    const core::StrVal joined = core::arena_join(core::arena_text(kept), text);
    // When the join fails, the new text alone becomes the last error text.
    core::env_set(core::env::kEnvVar, core::env::kErrorText, core::strval_error_of(joined) == 0 ? joined : text);
    return code;
}

core::ErrCode error_text_add(core::ErrCode code, std::string_view format,
                             std::initializer_list<core::FormatArg> args) {
    core::ScratchScope scope;
    const core::StrVal text = filled(format, args);
    if (core::strval_error_of(text) != 0) return code;
    return core::env_set_error_text(code, text, true);
}

}  // namespace vtl::proc
