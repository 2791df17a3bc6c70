// The system's clock, the same call on every platform.
#include "platform/station_context.h"

#include <ctime>

std::int64_t system_seconds_now() { return static_cast<std::int64_t>(std::time(nullptr)); }
