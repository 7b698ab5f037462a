/*
 * Plays the nodes of the bus one frame at a time: a received frame is sorted by identifier into an
 * NMT command, a node guarding request or an SDO request, and the answers are collected for the
 * caller. A node's silent and outside flags, NMT state and toggle bit decide whether and what it
 * answers. Nodes are found through an index by node ID, which add() fills as it appends to the
 * vector.
 */
#include "twin/simulated_nodes.h"

#include "twin/gateway_choices.h"

namespace plexor::twin {
namespace {

constexpr std::uint32_t kErrorControlBase = 0x700;

CanFrame one_byte_frame(std::uint32_t id, std::uint8_t byte) {
    CanFrame frame;
    frame.id = id;
    frame.length = 1;
    frame.data[0] = byte;
    return frame;
}

}  // namespace

SimulatedNodes::SimulatedNodes() {
    index_.fill(-1);
}

// Appending may move the nodes, so pointers from find() are good only until the next add().
void SimulatedNodes::add(std::uint8_t id) {
    index_[id & 0x7F] = static_cast<std::int16_t>(nodes_.size());
    SimulatedNode node;
    node.id = id;
    node.nmt_state.state = kGatewayChoices.state_pre_operational;
    nodes_.push_back(std::move(node));
}

SimulatedNode* SimulatedNodes::find(std::uint32_t id) {
    if (id > 127 || index_[id] < 0)
        return nullptr;
    return &nodes_[static_cast<std::size_t>(index_[id])];
}

std::optional<CanFrame> SimulatedNodes::start_up(SimulatedNode& node) {
    node.nmt_state.state = kGatewayChoices.state_pre_operational;
    // The first guarding answer after a start carries toggle 0.
    node.toggle = 0;
    if (node.silent || node.outside)
        return std::nullopt;
    return one_byte_frame(kErrorControlBase + node.id, 0);
}

std::vector<SimulatedNodes::Answer> SimulatedNodes::receive(const CanFrame& frame,
                                                            std::uint8_t sender,
                                                            const Lookup& lookup) {
    std::vector<Answer> answers;
    const std::uint32_t id = frame.id;
    if (id == nmt::kCobId) {
        for (SimulatedNode& node : nodes_) {
            // A silent node still follows the command; only its boot-up message is held back, in
            // start_up().
            if (node.id == sender || node.outside)
                continue;
            const auto command = nmt::command_for(frame, node.id);
            const auto transition = command ? nmt::transition(*command) : std::nullopt;
            if (!transition)
                continue;
            // A simulated node keeps its objects on either reset.
            if (transition->kind == nmt::Transition::Kind::Enter) {
                node.nmt_state.enter(transition->state);
            } else if (const auto boot_up = start_up(node)) {
                answers.push_back(Answer{*boot_up, node.id});
            }
        }
        return answers;
    }
    if (id > kErrorControlBase && id <= kErrorControlBase + 127 && frame.remote) {
        SimulatedNode* node = find(id - kErrorControlBase);
        if (!node || node->silent || node->outside || node->id == sender)
            return answers;
        // Bit 7 carries the toggle and the low seven bits the state: toggle 0x80 with state 0x05
        // gives 0x85, and the next answer 0x05.
        const auto answer =
            static_cast<std::uint8_t>(node->toggle | (node->nmt_state.state & 0x7F));
        node->toggle ^= 0x80;
        answers.push_back(Answer{one_byte_frame(id, answer), node->id});
        return answers;
    }
    if (id > sdo::kRequestBase && id <= sdo::kRequestBase + 127) {
        SimulatedNode* node = find(id - sdo::kRequestBase);
        // A stopped node answers no SDO request, though it still answers guarding above.
        if (!node || node->silent || node->outside || node->id == sender ||
            node->nmt_state.state == kGatewayChoices.state_stopped)
            return answers;
        if (auto answer = sdo::serve(
                frame, sdo::kResponseBase + node->id,
                [&](sdo::ObjectId object) { return lookup(node->objects, object); }, node->upload))
            answers.push_back(Answer{*answer, node->id});
    }
    return answers;
}

}  // namespace plexor::twin
