/*
 * Defines the single process-wide platform context, constant-initialised.
 */
#include "platform/context.h"

namespace vtl::platform {

constinit PlatformContext g_platform_context;

}  // namespace vtl::platform
