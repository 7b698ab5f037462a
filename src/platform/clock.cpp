/*
 * Reads a clock that never runs backwards; its starting point is unspecified, so only differences
 * between two readings mean anything.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace plexor::platform {

std::int64_t SteadyClock::now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace plexor::platform
