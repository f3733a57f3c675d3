/*
 * Defines the single data context that data_context() returns.
 */
#include "data/context.h"

namespace vtl::data {

constinit DataContext g_data_context;

}  // namespace vtl::data
