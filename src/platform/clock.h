#pragma once

#include <cstdint>

namespace plexor::platform {

// A monotonic millisecond clock and a pause; fakes replace it in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t now_ms() = 0;
    virtual void sleep_ms(int milliseconds) = 0;
};

class SteadyClock final : public Clock {
  public:
    std::int64_t now_ms() override;
    void sleep_ms(int milliseconds) override;
};

}  // namespace plexor::platform
