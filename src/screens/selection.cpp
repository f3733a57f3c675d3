/*
 * Shows modal selection lists over the top window, either from a span of entries or from a comma
 * list. font_set lets the user pick a line of the font file, rewrites the file with that line
 * first and then reloads the fonts.
 */
#include "screens/selection.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "platform/window_layer.h"
#include "screens/definition_files.h"
#include "screens/fonts.h"
#include "screens/window_stack.h"

namespace vtl::screens {

int select_list(std::string_view title, std::span<const std::string> entries) {
    return platform::window_layer().select_list(win_top(), title, entries);
}

int select_from_list(std::string_view title, std::string_view comma_list) {
    std::vector<std::string> entries;
    {
        const core::ScratchScope scope;
        const core::StrVal list = core::strval_of(comma_list);
        // An empty text gives no entries rather than one empty entry.
        const int count = comma_list.empty() ? 0 : core::list_count(list, ',');
        for (int k = 1; k <= count; ++k)
            entries.emplace_back(core::text_unquote(core::list_field(list, ',', k)).view());
    }
    return select_list(title, entries);
}

core::ErrCode font_set() {
    const std::string path = font_file_path();
    if (path.empty())
        return core::env_set_error_text(core::err::kFileNotFound, core::strval_of(definition_expanded(kFontFile)),
                                        false);
    std::vector<std::string> lines;
    {
        const core::ScratchScope scope;
        const core::StrVal text = core::file_load_text(core::strval_of(path), "\n");
        if (core::ErrCode e = core::strval_error_of(text)) return e;
        std::string_view all = text.view();
        while (!all.empty()) {
            const std::size_t end = all.find('\n');
            const std::string_view line = all.substr(0, end);
            all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
            // Lines that hold only blanks or tabs are left out, both from the list and from the
            // rewritten file.
            if (line.find_first_not_of(" \t") != std::string_view::npos) lines.emplace_back(line);
        }
    }
    const int chosen = select_list("Font", lines);
    // A cancel, which answers 0, or a position out of range leaves the file as it is.
    if (chosen <= 0 || chosen > static_cast<int>(lines.size())) return core::err::kOk;
    // The chosen line goes first and the rest keep their order: with A, B and C, choosing 3 writes
    // C, A, B.
    std::string out = lines[static_cast<std::size_t>(chosen) - 1] + "\r\n";
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (i != chosen - 1) out += lines[static_cast<std::size_t>(i)] + "\r\n";
    if (core::ErrCode e = core::file_save(core::strval_of(path), core::kPosReplace, out)) return e;
    // The fonts are reloaded at once so that the new first line takes effect.
    return fonts_load();
}

}  // namespace vtl::screens
