/*
 * Builds the caption from the given title (or the application description when it is empty),
 * today's short date, the database list's second entry unquoted, the current folder and
 * kMakerHost. The scratch scope frees the temporary values on return, after they have been copied
 * into the string.
 */
#include "screens/caption.h"

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service_names.h"
#include "core/lists.h"
#include "core/text_ops.h"
#include "expr/formatting/dates.h"

namespace vtl::screens {

std::string caption_line(std::string_view text) {
    const core::ScratchScope scope;
    std::string title(text);
    if (title.empty()) title = core::env_get(core::env::kSettings, core::env::kApDesc).view();
    const core::StrVal today = expr::date_format(core::strval_empty(), expr::date_style::kShort);
    const core::StrVal database = core::text_unquote(
        core::list_field(core::env_get(core::env::kSettings, core::env::kDatabase), ',', 2));
    const core::StrVal folder = core::file_getcwd();
    std::string line = " " + title + "  |  ";
    // A piece that reports an error is left empty, but its separators are still added, so the
    // caption keeps its shape.
    if (core::strval_error_of(today) == 0) line += today.view();
    line += "  |  ";
    if (core::strval_error_of(database) == 0) line += database.view();
    line += " ";
    if (core::strval_error_of(folder) == 0) line += folder.view();
    line += " |  ";
    line += kMakerHost;
    line += "  ";
    return line;
}

}  // namespace vtl::screens
