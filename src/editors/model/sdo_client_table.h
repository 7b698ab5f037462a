#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editors/model/table_description.h"

namespace plexor::editors {

namespace sdo_client {
enum Column { N, Address, HiByte, LoByte, RW, DeviceID, Index, SubIndex, NByte, Mnemonic };
}

// The SDO client table (sdo.xml): Modbus registers bound to object entries
// of other nodes.
const TableDescription& sdo_client_table();

// The Modbus-side settings of a row as stored: the configuration byte
// `conf`, bits 7-5 the Hi Byte, bit 4 set for "ReadWrite", bits 2-0 the Lo
// Byte.
struct SdoConf {
    int hi_byte = 0;
    int lo_byte = 0;
    bool read_write = false;
};

// Hi and Lo are read as integer text (0 when invalid), R/W is "ReadWrite" in
// any letter case; the result is cut to 8 bits.
std::uint8_t pack_conf(std::string_view hi_byte, std::string_view lo_byte,
                       std::string_view read_write);
// `conf` as stored: integer text cut to its low 8 bits, 0 when missing or
// invalid.
SdoConf unpack_conf(std::string_view conf);

}  // namespace plexor::editors
