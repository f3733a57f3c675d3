#include "shell/folders.h"

namespace vtl::shell {

// The folder rules are not in place yet; nothing is set.
ErrCode folders_init(int) { return core::err::kOk; }

}  // namespace vtl::shell
