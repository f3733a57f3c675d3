// Reorganising record files: the window command Reorg lists the declared
// files (selection 0085) and rebuilds the one chosen; reorg_all rebuilds
// every declared file that is on the disk. Both work under the progress
// window (its Cancel stops them with 122), with its routine in hook slot 23
// for the duration, and go through the reorganisation that never loses the
// only complete copy of the records (data/reorganise.h). Success shows
// message 0005 followed by one line per file: its name, the records it
// holds and what was done.
#pragma once

#include <string>

#include "core/errcode.h"
#include "data/reorganise.h"

namespace vtl::shell {

using core::ErrCode;

// The window command: 0 (0005 shown), 122 when no file was chosen or the
// work was cancelled, or the failure (shown by the caller), naming the file.
ErrCode reorg_window();

// Every declared file, in number order, that has a data file or the copy
// of an interrupted reorganisation (a file with neither is skipped and
// never created); the first failure stops it. 0 (0005 shown) or the
// failure.
ErrCode reorg_all();

// The work of reorg_all without its box: the report's lines, one per file
// ("clientes: 4 registros; 2 borrados eliminados"), go to `report`.
ErrCode reorg_files(std::string& report);

// One file under the progress window (opened by the caller): 0 or the
// failure with the file's name added to the error text; its report line to
// `report`.
ErrCode reorg_one(int file, std::string& report);

// Message 0005 with the report under it.
void reorg_show_done(const std::string& report);

// The report line of a file.
std::string reorg_report_line(std::string_view name, const data::ReorganiseReport& done);

}  // namespace vtl::shell
