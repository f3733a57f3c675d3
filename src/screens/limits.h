// The window layer's limits and the codes its failures answer.
#pragma once

#include "core/errcode.h"

namespace vtl::screens {

inline constexpr int kMaxWindows = 32;
inline constexpr int kMaxFonts = 6;
// A follow-up handler that keeps answering would freeze the screen.
inline constexpr int kFollowUpRounds = 64;

namespace err {
inline constexpr core::ErrCode kCommonCtl = 170;       // "COMMONCTLERROR": a progress or list view refused
inline constexpr core::ErrCode kScreenLine = 177;      // a screen file line that cannot be read
inline constexpr core::ErrCode kWindowsControl = 179;  // "Windows Control Error"
}  // namespace err

}  // namespace vtl::screens
