#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "twin/can_frame.h"
#include "twin/nmt_service.h"
#include "twin/object_dictionary.h"
#include "twin/sdo.h"

namespace plexor::twin {

struct SimulatedNode {
    std::uint8_t id = 0;
    nmt::NmtState nmt_state;
    bool silent = false;
    // Played by a node outside the twin, which sent a frame of its own: the
    // simulation is over until `alive` hands the node back.
    bool outside = false;
    std::uint8_t toggle = 0;  // node guarding toggle bit, 0x00 or 0x80
    Dictionary objects;
    sdo::SegmentedUpload upload;
};

// The simulated CANopen nodes: their NMT state, their node guarding answers
// and their SDO servers over their dictionaries. Their objects' bytes are
// the owner's, reached through the lookup it passes in; the frames they
// answer with are handed back for the owner to put on the bus.
class SimulatedNodes {
  public:
    SimulatedNodes();

    void add(std::uint8_t id);
    SimulatedNode* find(std::uint32_t id);
    std::vector<SimulatedNode>& all() { return nodes_; }
    const std::vector<SimulatedNode>& all() const { return nodes_; }
    bool empty() const { return nodes_.empty(); }

    // The node starts (again) PRE-OPERATIONAL: its boot-up message, unless
    // it is silent or played from outside.
    std::optional<CanFrame> start_up(SimulatedNode& node);

    struct Answer {
        CanFrame frame;
        std::uint8_t node = 0;
    };
    using Lookup = std::function<sdo::Lookup(const Dictionary&, sdo::ObjectId)>;
    // A frame on the bus, sent by simulated node `sender` (0: by none); the
    // answers, in order.
    std::vector<Answer> receive(const CanFrame& frame, std::uint8_t sender, const Lookup& lookup);

  private:
    std::vector<SimulatedNode> nodes_;
    std::array<std::int16_t, 128> index_{};  // node ID -> index in `nodes_`, -1 none
};

}  // namespace plexor::twin
