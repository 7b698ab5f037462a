#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.h"
#include "check/loaded_configuration.h"

namespace plexor::check {

// What reaches a Modbus register. The conflict check and the register map
// both work from this one list, so they never disagree about a register.
enum class UseSource {
    SdoClient,
    SdoServer,
    TransmitPdoRange,  // the consecutive registers of a transmit PDO (device type 0)
    ReceivePdoMap,
    TransmitPdoMap,
    EmergencyMap,
    CommunicationParameter,
};

enum class Access { ReadOnly, ReadWrite };

std::string_view access_name(Access access);

struct RegisterUse {
    std::uint16_t address = 0;
    UseSource source = UseSource::SdoClient;
    Access access = Access::ReadOnly;
    Place place;
    // The CANopen side of each half ("node 5, 0x2000 sub 1, byte 2"); empty
    // when nothing fills it.
    std::string high;
    std::string low;
    std::string mnemonic;
};

// Every register use of the configuration, in document order and row order
// within a document: the SDO client and server rows, the transmit PDO ranges
// while the device type shows them, the three definition documents, and the
// registers of the communication parameters whose flag is set. Values that
// are no register (not integer text, outside 0..65535) are left out: the
// editor checks refuse them already. The halves are described in the
// language of `texts`.
std::vector<RegisterUse> collect_register_uses(const LoadedConfiguration& configuration,
                                               const language::LangTable& texts);

}  // namespace plexor::check
