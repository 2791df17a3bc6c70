// The system's clock, the same call on every platform.
#include "platform/station_context.h"

#include <chrono>

std::int64_t system_seconds_now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
