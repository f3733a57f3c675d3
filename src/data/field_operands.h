// Field references inside expressions: "NOMBRE{clientes}" reads or assigns
// a field of the file's working record by its type, "2{clientes}" names the
// field by its number, "NOMBRE{}" a field of the current file and
// "{clientes}" the file's number. Fields of the types "NL123456789" read as
// numbers; the others as texts. A declared file that is not open answers
// 161. Installed with the record functions, removed with them.
//
//   FN$FLDS(NOMBRE{clientes}; n)   attribute n of the field as text: 1 its
//                                  value as read, 2 its name, 3 its type
//                                  letter, 4 its width, 5 its offset counted
//                                  from 1, 6 its number; others the empty
//                                  text
#pragma once

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

void field_operands_install();
void field_operands_remove();

// FN$FLDS of a field reference: pushes attribute n as the current arena
// entry; the reference's failure otherwise.
core::ErrCode field_attribute(core::StrVal reference, int n);

}  // namespace vtl::data
