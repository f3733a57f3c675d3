// The record files as the built-in functions reach them (FILEFIND,
// FILEREL, FILELOCATE, FILESEL with a selection text, KEY$, IER, FN#FLEN of
// a record file's name, FN$FLDS of a field reference, and the handles that
// belong to record files). The data layer, which lives above the expression
// language, answers them through a provider it installs; until it does, no
// record file is open: the positioning functions answer 161 (FILEOUTBOUND),
// KEY$ gives the empty text for the current file (number 0) and 161 for any
// other, IER reads the status of a closed file (2, nothing there), and
// FN#FLEN takes every name as a path.
//
// File numbers: 0 stands for the current file; an index of kRecordCurrent
// for the file's current key.
#pragma once

#include <cstdint>

#include "core/errcode.h"
#include "core/strval.h"
#include "expr/language/call_args.h"

namespace vtl::expr {

inline constexpr int kRecordCurrentFile = 0;
inline constexpr int kRecordCurrent = -1;
// IER of a file that is not open: nothing there.
inline constexpr int kClosedFileStatus = 2;

struct RecordFunctions {
    // FILEFIND: the positioning status (0 found, 1 nearest, 2 end...) or a failure.
    ErrCode (*find)(StrVal key, int file, int index, int mode) = nullptr;
    // FILEREL: the first four arguments evaluated in `args`, the fifth (the
    // update text) unevaluated.
    ErrCode (*relation)(const ExprArgs& args, StrVal update_text) = nullptr;
    // FILELOCATE: the status of the move by an action name ("NXT"...).
    ErrCode (*locate)(StrVal action, int file) = nullptr;
    // FILESEL with one text: applies the selection the text describes.
    ErrCode (*select)(StrVal selection) = nullptr;
    // KEY$: pushes the key value as the current arena entry.
    ErrCode (*key)(int file, int index, int buffer, int length) = nullptr;
    // IER: the file's last status.
    int (*status)(int file) = nullptr;
    // FN#FLEN: 0 with the record count when the name is a record file's,
    // 163 when it is not (it is then a path), or the failure (169 for a
    // record file that is not open).
    ErrCode (*record_count)(StrVal name, std::int64_t* count) = nullptr;
    // True when the stream handle is a record file's data or index file:
    // FILESEL, READ$ and WRITE leave such a handle alone (131).
    bool (*record_handle)(int handle) = nullptr;
    // FN$FLDS of a field reference: pushes attribute n of the field as text.
    ErrCode (*field_attribute)(StrVal reference, int n) = nullptr;
};

// Installs the provider (null removes it). It must outlive its installation.
void func_set_records(const RecordFunctions* provider);
const RecordFunctions* func_records();

}  // namespace vtl::expr
