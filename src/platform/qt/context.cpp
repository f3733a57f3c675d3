/*
 * Defines the single process-wide Qt state, constant-initialised to null pointers.
 */
#include "platform/qt/context.h"

namespace vtl::platform::qt {

constinit QtContext g_qt_context;

}  // namespace vtl::platform::qt
