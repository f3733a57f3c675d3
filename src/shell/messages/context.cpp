/*
 * Defines the process's single messages context, returned by messages_context().
 */
#include "shell/messages/context.h"

namespace vtl::shell {

constinit MessagesContext g_messages_context;

}  // namespace vtl::shell
