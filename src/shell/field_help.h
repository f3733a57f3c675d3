// Help on a data-entry field (F1, through hook slot 22): a small menu of
// what the field offers, "Ayuda" when its screen has HELP$ and the field's
// WINDOWS$ window, shown as a popup at the field when there is more than
// one (item k has id 1699 + k; dismissing it does nothing), else the one
// item taken directly. "Ayuda" shows the field's section of the help text
// file HELP$ names: section n for field n, or with HELP$ "FILE,BASE" the
// section BASE followed by the field number in two digits. The window
// entry runs as a window command: the built-in Calculator and Add_Applet
// forms, an Accept, AcceptRun, MantMain or ExpEval statement as written
// (another window type is 147, as for a field's window), or MantMain with
// the entry.
#pragma once

#include "core/errcode.h"
#include "platform/window_layer.h"

namespace vtl::shell {

inline constexpr int kFieldHelpFirstId = 1700;

// The function hook slot 22 holds.
using FieldHelpHook = core::ErrCode (*)(int field, platform::WindowId parent);

core::ErrCode field_help(int field, platform::WindowId parent);

}  // namespace vtl::shell
