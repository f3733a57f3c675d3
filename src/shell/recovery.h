// Recovery after an interrupted session: the previous run of the
// application in this folder ended without closing its record files (a
// power cut, a killed program). Message 0115 asks whether to recover; yes
// rebuilds every declared record file that is on the disk (reorg_window.h)
// and shows message 0005 with what was done to each file, which also goes
// to the error log. A run nobody can answer (no display, or an action
// script whose next line is no `answer`) recovers without asking and says
// so on standard error and in the error log: the rebuild loses nothing,
// and refusing would stop every unattended run until someone came.
#pragma once

#include "core/errcode.h"

namespace vtl::shell {

// 0 after a complete recovery; 122 when refused (nothing touched); else
// the first failure, naming its file (the files after it are left as
// they are).
core::ErrCode recovery_run();

}  // namespace vtl::shell
