// The transcript (VENTALIO_TRANSCRIPT): one UTF-8 line per event of the
// window layer, in the order they happen, in either backend: windows
// opened and closed, controls with their id and cells, texts set and typed,
// focus, keys with their key index and action, commands, boxes with their
// answer, lists and dialogs with their choice. Nothing from the screen's
// pixels or the clock enters it, so a run played from a script writes the
// same file every time, with or without a display.
#pragma once

#include <string>
#include <string_view>

namespace vtl::platform {

// Opens (truncating) the transcript file; false when it cannot be created.
bool transcript_open(std::string_view path);
void transcript_close();
bool transcript_active();
// Writes one line given in CP1252 (converted to UTF-8, LF ended).
void transcript_write(std::string_view line);
// A text in double quotes, inner quotes and backslashes escaped, control
// characters as \xHH: every line stays one line.
std::string transcript_quote(std::string_view text);

}  // namespace vtl::platform
