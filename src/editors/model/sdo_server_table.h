#pragma once

#include "editors/model/table_description.h"

namespace plexor::editors {

namespace sdo_server {
enum Column { N, Address, HiByte, LoByte, RW, Index, SubIndex, NByte, Mnemonic };
}

// The SDO server table (sdo_server.xml): the device's own object entries,
// each bound to a Modbus register.
const TableDescription& sdo_server_table();

}  // namespace plexor::editors
