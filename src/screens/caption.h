// The caption line of the main window and of screens that ask for it:
// " %s  |  %s  |  %s %s |  " and the maker's host, where the fields are the
// given text (or the application's title, environment slot 0, 3), today's
// date in the short style, the second entry of the database list (slot
// 0, 11) without quotes, and the current folder.
#pragma once

#include <string>
#include <string_view>

namespace vtl::screens {

inline constexpr std::string_view kMakerHost = "ventalio.example";

std::string caption_line(std::string_view text);

}  // namespace vtl::screens
