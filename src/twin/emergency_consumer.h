#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compiler/tables.h"
#include "twin/can_frame.h"
#include "twin/receive_pdos.h"

namespace plexor::twin {

// The gateway as emergency consumer: an emergency of a row's node with the
// row's error code and error register fills the row's five bytes with the
// frame's manufacturer bytes. The bytes are the owner's.
class EmergencyConsumer {
  public:
    explicit EmergencyConsumer(const compiler::CompileTables& tables);

    // An emergency frame (on 0x080 + node).
    Reception receive(const CanFrame& frame) const;

    // A row's bytes as `frame` leaves them.
    static void fill(std::span<std::uint8_t> bytes, const CanFrame& frame);

  private:
    std::vector<compiler::EmcyRow> rows_;
};

}  // namespace plexor::twin
