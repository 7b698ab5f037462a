#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace plexor::twin {

// The commands that drive the simulated side of the bus, one value per line
// of the command language. The parser checks the form of a line (numbers,
// ranges of the fields); the twin checks them against the configuration
// (whether the node is simulated, whether it holds the object).

// set NODE INDEX:SUB VALUE: the node's object takes the value, stored in the
// object's NByte bytes, least significant first. A negative value is taken
// in two's complement; it must fit the object's size either way.
struct SetObject {
    std::uint8_t node = 0;
    std::uint16_t index = 0;
    std::uint8_t sub_index = 0;
    std::int64_t value = 0;
};

// pdo COBID BYTE...: one data frame on the bus (0 to 8 bytes).
struct SendPdo {
    std::uint16_t cob_id = 0;  // 11 bits
    std::vector<std::uint8_t> bytes;
};

// emcy NODE CODE REGISTER BYTE...: an emergency frame from the node, on
// 0x80 + node: the error code, the error register and up to five
// manufacturer bytes, always 8 data bytes (missing ones are 0).
struct SendEmergency {
    std::uint8_t node = 0;
    std::uint16_t code = 0;
    std::uint8_t error_register = 0;
    std::vector<std::uint8_t> bytes;  // at most 5
};

// silent NODE: the node stops answering (SDO, node guarding) until alive.
struct SilenceNode {
    std::uint8_t node = 0;
};

// alive NODE: the node answers again.
struct ReviveNode {
    std::uint8_t node = 0;
};

// nmt COMMAND NODE: an NMT frame on 0x000, as a master sends it. COMMAND is
// 1 start, 2 stop, 128 pre-operational, 129 reset node, 130 reset
// communication; NODE 0 addresses every node, the gateway included.
struct SendNmt {
    std::uint8_t command = 0;
    std::uint8_t node = 0;
};

// wait MS: the commands after it (from the same source) run MS milliseconds
// later.
struct Wait {
    std::uint32_t milliseconds = 0;
};

// delay NODE MS: with bus timing, the node answers MS milliseconds after
// the frame it answers (1 unless set).
struct DelayNode {
    std::uint8_t node = 0;
    std::uint32_t milliseconds = 0;
};

using NodeCommand = std::variant<SetObject, SendPdo, SendEmergency, SilenceNode, ReviveNode,
                                 SendNmt, Wait, DelayNode>;

}  // namespace plexor::twin
