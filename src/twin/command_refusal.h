#pragma once

#include <cstdint>
#include <string>

namespace plexor::twin {

// Why the twin refused a node command, as values; command_refusal_text
// writes it, the one place its words are.
struct CommandRefusal {
    enum class Kind : std::uint8_t {
        RealBus,       // no node is simulated
        NotSimulated,  // `node`
        NoObject,      // `node`, `index`, `sub_index`
        DoesNotFit,    // `value`, `size`
        BadPdo,
        BadEmergency,
        BadNmt,
    };
    Kind kind = Kind::RealBus;
    std::uint8_t node = 0;
    std::uint16_t index = 0;
    std::uint8_t sub_index = 0;
    std::int64_t value = 0;
    std::uint8_t size = 0;
};

std::string command_refusal_text(const CommandRefusal& refusal);

}  // namespace plexor::twin
