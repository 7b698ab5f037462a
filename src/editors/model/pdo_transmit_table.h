#pragma once

#include <cstdint>

#include "editors/model/table_description.h"

namespace plexor::editors {

namespace pdo_transmit {
enum Column { N, CobID, Dimension, AddressStart, OnChange, OnTimer, Timer, Mnemonic };
}

// The transmit PDO access table (Transmit_Pdo.xml). Devices of type 0 take a
// PDO's data from consecutive Modbus registers from "Address Start"; devices
// of type 1 have the triggers instead. The other kind's columns are hidden,
// kept and not checked.
const TableDescription& pdo_transmit_table();

// The Modbus registers a PDO of `dimension` bytes takes from `address_start`
// on a device of type 0: one per two bytes, an odd byte taking a whole one.
struct RegisterRange {
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t last() const { return first + count - 1; }
};
RegisterRange pdo_registers(std::int32_t address_start, std::int32_t dimension);

}  // namespace plexor::editors
