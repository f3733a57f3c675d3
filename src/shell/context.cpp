/*
 * Defines the process's single, constant-initialised shell context.
 */
#include "shell/context.h"

namespace vtl::shell {

constinit ShellContext g_shell_context;

}  // namespace vtl::shell
