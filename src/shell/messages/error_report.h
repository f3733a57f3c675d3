// Turning a code into what the user sees: the base text, the full message
// with the pending error's origin and the last error text, the error box,
// message boxes of the runtime's kinds and yes/no confirmations.
#pragma once

#include <string>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::shell {

using core::ErrCode;

inline constexpr ErrCode kPendingCode = 0xFFFF;

// Message box kinds: buttons, icon and default caption.
enum class BoxKind : int {
    Info = 0,
    Warning = 1,
    OkCancel = 2,
    Error = 3,
    RetryCancel = 4,
    YesNo = 5,
    YesNoCancel = 6,
};

// The answer characters: 'S' (first letter of message 0011's first field)
// for OK, Yes and Retry; 'N' for No; 3 for Cancel; 0 when not shown.
inline constexpr int kAnswerCancel = 3;
inline constexpr int kAnswerNotShown = 0;

std::string error_base_text(ErrCode code);
std::string error_message(ErrCode code);

// Shows the error box for the code and clears the last error text.
void error_show(ErrCode code);

int message_box(std::string_view text, std::string_view caption, int kind);

// 1 when the user answered yes.
int confirm(std::string_view text);

}  // namespace vtl::shell
