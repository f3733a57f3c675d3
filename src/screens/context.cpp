/*
 * Defines the single ScreensContext, constant-initialised before any dynamic initialiser runs.
 */
#include "screens/context.h"

namespace vtl::screens {

constinit ScreensContext g_screens_context;

}  // namespace vtl::screens
