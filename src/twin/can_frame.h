#pragma once

#include <array>
#include <cstdint>

namespace plexor::twin {

// One classic CAN frame with an 11-bit identifier.
struct CanFrame {
    std::uint32_t id = 0;
    bool remote = false;
    std::uint8_t length = 0;
    std::array<std::uint8_t, 8> data{};
};

}  // namespace plexor::twin
