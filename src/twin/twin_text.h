#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace plexor::twin {

// A number as the twin's trace lines write it: 0x and `digits` hex digits.
inline std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

}  // namespace plexor::twin
