// The events of a document window: INIT when it opens, LOAD after a
// document was read, CHECK and SAVE while one is saved, DELETE when one is
// deleted. For event E the parameter prefix becomes E over the list
// "INIT,LOAD,CHECK,SAVE,DELETE" while PRCNAME$ and USR_COND$ are read, so
// that SAVE.PRCNAME$ is found before the plain PRCNAME$ on SAVE. An empty
// PRCNAME$ does nothing. Otherwise USR_COND$ (empty counts as true) must
// give 1, and PRCNAME$ is handed to a hook slot: its text before the first
// ":" is the slot's number (a yes-word counts as 1), the text after it is
// what the slot's function receives (slot 1 runs the procedure entry of
// that name). An empty slot gives 0.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::screens {

enum class DocEvent : int { Init = 1, Load = 2, Check = 3, Save = 4, Delete = 5 };
inline constexpr std::string_view kDocEventNames = "INIT,LOAD,CHECK,SAVE,DELETE";

// The function of a slot that PRCNAME$ names: the text after the colon,
// an empty text and 0 (the procedure runner's form).
using DocEventHook = core::ErrCode(core::StrVal, core::StrVal, int);

// Raises the event with the window's parameter list. The hook's code, or
// the condition's failure; 0 when nothing ran.
core::ErrCode doc_event(std::string_view params, DocEvent event);

}  // namespace vtl::screens
