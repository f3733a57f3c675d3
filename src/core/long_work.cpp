#include "core/long_work.h"

#include "platform/window_layer.h"

namespace vtl::core {

ErrCode long_work_pump() { return platform::window_layer().pump() ? err::kOk : err::kCancelled; }

}  // namespace vtl::core
