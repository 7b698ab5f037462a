#pragma once

#include <array>
#include <cstdint>

namespace plexor::twin {

// One classic CAN frame with an 11-bit identifier. A remote frame carries
// no data; `length` is its requested length then.
struct CanFrame {
    std::uint32_t id = 0;
    bool remote = false;
    std::uint8_t length = 0;  // 0..8
    std::array<std::uint8_t, 8> data = {};

    friend bool operator==(const CanFrame&, const CanFrame&) = default;
};

// Time of the twin in microseconds since it started. Every input carries the
// time it happens at; the twin never reads a clock.
using Micros = std::uint64_t;

}  // namespace plexor::twin
