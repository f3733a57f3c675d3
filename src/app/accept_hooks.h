// The application's processing hooks for capture forms, registered at
// start-up stage 1. Each answers the window action it is given; on the
// confirmation (action 25):
//   slot 4  saves the variables PARM_FILE_WRITE$ names into the parameter
//           file PARM_FILE$ (when both are given); 8 closes the form
//   slot 6  keeps COND$ as the main condition (environment 9, 1) and runs
//           the window commands of STEPS$ in order, stopping at the first
//           failure; 24 closes the form
//   slot 7  evaluates RESET$'s first entry and answers 148
// Other actions answer 0 (the form's own handling).
#pragma once

#include "core/errcode.h"

namespace vtl::app {

core::ErrCode hook_parameter_save(int state, int action);
core::ErrCode hook_steps(int state, int action);
core::ErrCode hook_reset(int state, int action);

void accept_hooks_install();

}  // namespace vtl::app
