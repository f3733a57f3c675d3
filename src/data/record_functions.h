// The record files as the expression language's built-in functions reach
// them: FILEFIND finds a key value, FILESEL with one text applies an open
// set, IER reads a file's status, FN#FLEN of a record file's name counts its
// records, FILELOCATE and KEY$ are record_actions.h's, field references and
// FN$FLDS field_operands.h's, and the stream functions leave the handles of
// record files alone. Installed at start-up, removed at the end.
//
//   FILEFIND(value; file; key; flags)  the find's status (0 found, 1 nearest,
//                                      2 end); 168 for a key number above the
//                                      file's keys or no file to search; flag
//                                      1 clears the buffer and puts the value
//                                      into the key's fields when no record
//                                      matches, flag 2 reads the nearest
//   FILESEL('name;mode,...')           0 or the failure; the status of each
//                                      open stays readable through IER
//   IER(file)                          the status kept for the file; 2 when
//                                      it is not open
//   FN#FLEN('name')                    the records whose key is not below " ",
//                                      counted from the index; 169 when the
//                                      file is not open (it is never opened
//                                      for the count)
#pragma once

namespace vtl::data {

void record_functions_install();
void record_functions_remove();

}  // namespace vtl::data
