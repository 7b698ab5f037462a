#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "twin/can_frame.h"
#include "twin/object_dictionary.h"
#include "twin/sdo.h"

namespace plexor::twin {

// The gateway's SDO server: its objects (the SDO server table's and its
// dictionary's) answered on 0x580 + its node ID. The objects' bytes are the
// owner's, reached through the lookup it passes in.
class SdoServer {
  public:
    explicit SdoServer(std::uint8_t node_id) : node_id_(node_id) {}

    Dictionary& objects() { return objects_; }
    const Dictionary& objects() const { return objects_; }

    struct Answer {
        CanFrame frame;
        // The object a client has just downloaded, whose new value the
        // gateway may act on.
        std::optional<sdo::ObjectId> downloaded;
    };
    using Lookup = std::function<sdo::Lookup(const Dictionary&, sdo::ObjectId)>;
    // A request on 0x600 + the node ID; nothing when it needs no answer.
    std::optional<Answer> receive(const CanFrame& request, const Lookup& lookup);

  private:
    std::uint8_t node_id_ = 0;
    Dictionary objects_;
    sdo::SegmentedUpload upload_;
};

}  // namespace plexor::twin
