// Adding to the last error text (environment slot (9, 9)) the way the
// procedure language does it: the compiler's texts carry their own line
// end and are joined as they stand; a run's "Line: ..." text and a name go
// on a line of their own.
#pragma once

#include <initializer_list>
#include <string_view>

#include "core/errcode.h"
#include "core/text_format.h"

namespace vtl::proc {

// The format filled with the arguments and joined to the last error text
// without a separator. Answers `code`.
core::ErrCode error_text_join(core::ErrCode code, std::string_view format,
                              std::initializer_list<core::FormatArg> args);

// The format filled with the arguments and added on a line of its own.
// Answers `code`.
core::ErrCode error_text_add(core::ErrCode code, std::string_view format,
                             std::initializer_list<core::FormatArg> args);

}  // namespace vtl::proc
