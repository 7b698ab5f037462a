#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compiler/tables.h"
#include "twin/can_frame.h"

namespace plexor::twin {

// What a received frame does to the rows of a consuming service: the rows
// whose bytes take the frame's data, and the lines for what was ignored.
struct Reception {
    std::vector<std::size_t> rows;
    std::vector<std::string> events;
};

// The gateway's receive PDOs: a frame on a row's COB-ID fills the row's
// bytes while the gateway is OPERATIONAL, when it is as long as the row's
// dimension at least. The bytes are the owner's.
class ReceivePdos {
  public:
    explicit ReceivePdos(const compiler::CompileTables& tables);

    Reception receive(const CanFrame& frame, bool operational) const;

    // A row's bytes as `frame` leaves them: its data, the rest 0.
    static void fill(std::span<std::uint8_t> bytes, const CanFrame& frame);

  private:
    std::vector<compiler::RpdoRow> rows_;
};

}  // namespace plexor::twin
