#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "compiler/tables.h"
#include "documents/device_type.h"
#include "twin/can_frame.h"

namespace plexor::twin {

// The gateway's transmit PDOs: which are sent on their event timer while the
// gateway is OPERATIONAL, and which on a change of their bytes. The bytes
// are the owner's (Modbus registers and dictionary objects share them); this
// service keeps the rows' timers and makes the frames.
class TransmitPdos {
  public:
    TransmitPdos(const compiler::CompileTables& tables, DeviceType device_type);

    std::size_t count() const { return rows_.size(); }

    // The gateway entered or left OPERATIONAL at `now`: the event timers
    // start one period away, or stop.
    void set_operational(bool operational, Micros now);

    // When the next event timer is due; nothing when none runs.
    std::optional<Micros> next_due() const;

    // The row whose timer is due first at `now` (its due time); its timer
    // runs again one period later.
    std::optional<std::size_t> process(Micros now);

    // The frame of `row` carrying `data`, cut to the row's dimension.
    CanFrame frame(std::size_t row, std::span<const std::uint8_t> data) const;

    // Whether a change of the row's bytes by a Modbus write sends it.
    bool sends_on_change(std::size_t row) const;

  private:
    struct Row {
        compiler::TpdoRow pdo;
        bool armed = false;
        Micros due = 0;
    };
    DeviceType device_type_;
    std::vector<Row> rows_;
};

}  // namespace plexor::twin
