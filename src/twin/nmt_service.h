#pragma once

#include <cstdint>
#include <optional>

#include "twin/can_frame.h"

namespace plexor::twin::nmt {

// CiA 301: the NMT master's frames come on 0x000, the command then the node
// it addresses (0: every node).
constexpr std::uint32_t kCobId = 0x000;

constexpr std::uint8_t kStart = 1;
constexpr std::uint8_t kStop = 2;
constexpr std::uint8_t kPreOperational = 128;
constexpr std::uint8_t kResetNode = 129;
constexpr std::uint8_t kResetCommunication = 130;

// What an NMT command does to the node that receives it: enter a state, or
// start up again (a reset of the node also restores its start-up values).
struct Transition {
    enum class Kind : std::uint8_t { Enter, ResetNode, ResetCommunication };
    Kind kind = Kind::Enter;
    std::uint8_t state = 0;  // the state entered, with Enter
};

// The one table of NMT commands: the transition of `command`, or nothing
// when it is none.
std::optional<Transition> transition(std::uint32_t command);

inline bool is_command(std::uint32_t command) {
    return transition(command).has_value();
}

// The command of an NMT frame addressed to node `id`, if the frame is one.
std::optional<std::uint8_t> command_for(const CanFrame& frame, std::uint8_t id);

// The NMT state of one node (the gateway or a simulated node).
struct NmtState {
    std::uint8_t state = 0;

    // Enters `next`; says whether OPERATIONAL was entered or left, which is
    // what the transmit PDOs' timers follow.
    bool enter(std::uint8_t next);
    bool operational() const;
};

}  // namespace plexor::twin::nmt
