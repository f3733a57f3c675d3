// The built-in message catalogue (Spanish, code page 1252): four segments
// of tab-separated entries, each a four-digit key, a blank and its text.
#pragma once

#include <string_view>

namespace vtl::shell {

// Segment 1 (keys 0001-0039), 2 (0040-0088), 3 (0089-0131) or 4 (1001-1012).
std::string_view catalogue_segment(int n);

}  // namespace vtl::shell
