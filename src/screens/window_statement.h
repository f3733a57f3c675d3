// Window statements: how a window is asked for, by menus, the RUN option,
// INPUT lines, STEPS$ lists, a field's WINDOWS$ and procedures. A statement
// is a window-type word and its arguments:
//
//   AcceptRun CLIENTE,0,-1,-1
//   ExpEval,X=1                 (no blank: the word ends at the first comma)
//   PrcExec 'ALTA 2.PDC'
//
// The word ends at the first blank or tab outside quotes, or, when there is
// none, at the first comma; the arguments are the rest after that
// separator. The word is compared exactly (case as written) with the list
// of window types; its 1-based place there is the window-type number.
#pragma once

#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

inline constexpr std::string_view kWindowTypes =
    "Menu,Accept,AcceptRun,MantAux,MantMain,MantAuto,MantMovs,LnManMain,LnNavMain,PrcExec,Report,Reorg,Copy,"
    "FileTrans,Help,Perform,FontSet,WizzSelect,ExpEval";

namespace window_type {
inline constexpr int kNone = 0;
inline constexpr int kMenu = 1;
inline constexpr int kAccept = 2;
inline constexpr int kAcceptRun = 3;
inline constexpr int kMantAux = 4;
inline constexpr int kMantMain = 5;
inline constexpr int kLnManMain = 8;
inline constexpr int kPrcExec = 10;
inline constexpr int kReport = 11;
inline constexpr int kReorg = 12;
inline constexpr int kCopy = 13;
inline constexpr int kFileTrans = 14;
inline constexpr int kHelp = 15;
inline constexpr int kFontSet = 17;
inline constexpr int kExpEval = 19;
}  // namespace window_type

struct WindowStatement {
    int type = window_type::kNone;   // 0 for a word that is not in the list
    std::string_view word;
    std::string_view arguments;
};

// Splits a statement (nothing expanded); the views point into `text`.
WindowStatement window_statement_split(std::string_view text);

// The number of a type word, 0 when it is not in the list.
int window_type_number(std::string_view word);

// The statement's type and arguments; 163 for a word that is not a window
// type.
core::ErrCode window_statement_parse(std::string_view text, WindowStatement* out);

}  // namespace vtl::screens
