/*
 * Decodes NMT command frames and looks up what a command does. command_for extracts the command
 * byte addressed to a node, transition maps it through a fixed table, and NmtState holds the
 * resulting state, with state codes shared with the explained choices.
 */
#include "twin/nmt_service.h"

#include <array>

#include "twin/gateway_choices.h"

namespace plexor::twin::nmt {
namespace {

struct Row {
    std::uint8_t command = 0;
    Transition transition;
};

using Kind = Transition::Kind;

constexpr std::array kCommands{
    Row{kStart, {Kind::Enter, kGatewayChoices.state_operational}},
    Row{kStop, {Kind::Enter, kGatewayChoices.state_stopped}},
    Row{kPreOperational, {Kind::Enter, kGatewayChoices.state_pre_operational}},
    Row{kResetNode, {Kind::ResetNode, 0}},
    Row{kResetCommunication, {Kind::ResetCommunication, 0}},
};

}  // namespace

std::optional<Transition> transition(std::uint32_t command) {
    for (const Row& row : kCommands) {
        if (row.command == command)
            return row.transition;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> command_for(const CanFrame& frame, std::uint8_t id) {
    // The length test comes before data[1] is read; a node byte of 0 addresses every node.
    if (frame.id != kCobId || frame.remote || frame.length < 2 ||
        (frame.data[1] != 0 && frame.data[1] != id))
        return std::nullopt;
    return frame.data[0];
}

// True only when OPERATIONAL is entered or left: 127 to 5 gives true, 127 to 4 false.
bool NmtState::enter(std::uint8_t next) {
    const bool was_operational = operational();
    state = next;
    return operational() != was_operational;
}

bool NmtState::operational() const {
    return state == kGatewayChoices.state_operational;
}

}  // namespace plexor::twin::nmt
