#pragma once

#include <cstdint>

namespace plexor::compiler {

// A value read from a document keeps its low-order bits in a narrower image
// field; a negative value its two's complement.
inline std::uint8_t cut8(std::int32_t v) {
    return static_cast<std::uint8_t>(v);
}
inline std::uint16_t cut16(std::int32_t v) {
    return static_cast<std::uint16_t>(v);
}
inline std::uint32_t cut32(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

}  // namespace plexor::compiler
