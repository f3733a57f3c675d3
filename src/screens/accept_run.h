// AcceptRun: a capture form whose confirmation runs one of the
// application's processing hooks (hook slots 4 to 12).
//
//   AcceptRun NAME[,N]          (fewer than 4 arguments, or argument 7 = 8)
//       definition N (1 when empty) of the window definition file NAME.PPN:
//       its ACBOUND$ is the form text (the definition's other
//       entries, such as ALARM$ or ASSIGN$, apply to it), WINNAME$ the title; after
//       a confirmed capture the hook ACCEPT_PRC% names runs with the
//       definition as the window's parameters.
//   AcceptRun NAME,x,col,row...
//       the screen file NAME.PAN with its NAME.PPN, in a window at col and
//       row (-1 centres it); the hook is ACCEPT_PRC%, else the slot of the
//       first parameter given of STEPS$ (7), PRCNAME$ (6), DOCNAME$ (5) and
//       PARM_FILE$ (4, whose parameter file is loaded first). Option 0x10
//       opens OPEN$'s files for the form's time; SET$'s first entry runs;
//       every field is recomputed from its record field or ASSIGN$.
//
// A form without a usable hook is refused before it is shown: 163 with
// the text "ACCEPT_PRC%". In a batch run the form takes the input's next
// line (batch.h). A cancel by the person ends the command without error;
// a batch form whose input is used up ends it with 122.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "screens/screen_opening.h"

namespace vtl::screens {

inline constexpr int kNoHookSlot = 255;

core::ErrCode accept_run(std::string_view args, int default_options, int hook_slot);

}  // namespace vtl::screens
