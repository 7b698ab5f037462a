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

// What fills one half of a register, as values: the Live window joins the
// bytes of one object or frame from these, where the texts above are for
// people. Fields a kind does not use stay 0.
enum class SideKind {
    None,
    SdoClientObject,         // node, index, sub, byte 1..4 of size bytes
    SdoServerObject,         // index, sub, byte 1..4 of size bytes
    ReceivePdo,              // frame (1-based), cob_id, byte 1..8
    TransmitPdo,             // frame (1-based), cob_id, byte 1..8
    Emergency,               // frame (1-based), node, index (the frame's error object), byte 1..8
    CommunicationParameter,  // parameter
};

enum class ParameterKind { None, CanopenState, NodeGuardingWord1, NodeGuardingWord2 };

struct CanopenSide {
    SideKind kind = SideKind::None;
    std::int32_t node = 0;
    std::int32_t index = 0;
    std::int32_t sub = 0;
    std::int32_t size = 0;  // the object's NByte
    std::int32_t frame = 0;
    std::int32_t cob_id = 0;
    int byte = 0;
    ParameterKind parameter = ParameterKind::None;

    friend bool operator==(const CanopenSide&, const CanopenSide&) = default;
};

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
    // The same two halves as values; kind None where the text is empty.
    CanopenSide high_side{};
    CanopenSide low_side{};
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
