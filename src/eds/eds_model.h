#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plexor::eds {

// The file's text: one entry per line, an empty string for an empty line.
using EdsLines = std::vector<std::string>;

// The editors hold 16 PDOs of each direction; only these get objects.
inline constexpr int kPdoTableSize = 16;

// A CAN PDO carries at most eight data bytes, so at most eight entries are
// mapped and described.
inline constexpr int kMaxPdoEntries = 8;

enum class PdoDirection { Receive, Transmit };

// Every PDO of the gateway is event-driven: a transmit PDO is sent on change
// or on its timer, a received one is acted on at once.
inline constexpr std::uint8_t kPdoTransmissionType = 0xFE;

struct PDO_Entry {
    std::uint16_t COB_ID = 0;    // the row's value, low 16 bits
    std::uint8_t Dimension = 0;  // data bytes, the row's value, low 8 bits
};

// One direction's PDOs: `count` is the number of rows of the document, as it
// stands; `entries` holds the first kPdoTableSize of them.
struct PdoTable {
    std::int32_t count = 0;
    std::array<PDO_Entry, kPdoTableSize> entries{};

    // How many PDOs get objects: min(count, 16).
    int written() const { return count < kPdoTableSize ? count : kPdoTableSize; }
};

struct PdoTables {
    PdoTable rx;  // rpdodef.xml
    PdoTable tx;  // Transmit_Pdo.xml
};

struct SDO_Sub_Type {
    std::uint8_t Sub = 0;
    std::uint8_t Quantity = 0;  // size in bytes
    bool Readonly = false;
    std::string Mnemonic;

    friend bool operator==(const SDO_Sub_Type&, const SDO_Sub_Type&) = default;
};

struct SDO_Index {
    std::uint16_t Index = 0;
    std::vector<SDO_Sub_Type> Sub_Indexs;

    friend bool operator==(const SDO_Index&, const SDO_Index&) = default;
};

// One entry per distinct object index of the SDO server table, in the order
// of each index's first row.
using AppVars = std::vector<SDO_Index>;

// Index of the first PDO data object: 0x6000 for device type 0, 0x7000 for
// every other device type.
inline std::uint16_t Data_Object_Base(std::int32_t device_type) {
    return device_type == 0 ? 0x6000 : 0x7000;
}

// Index of PDO k's data object.
inline std::uint16_t data_object_index(PdoDirection direction, int k, std::int32_t device_type) {
    const int offset = direction == PdoDirection::Receive ? 0 : 0x50;
    return static_cast<std::uint16_t>(Data_Object_Base(device_type) + offset + k);
}

// Index of PDO k's communication object and of its mapping object.
inline std::uint16_t pdo_communication_index(PdoDirection direction, int k) {
    return static_cast<std::uint16_t>((direction == PdoDirection::Receive ? 0x1400 : 0x1800) + k);
}
inline std::uint16_t pdo_mapping_index(PdoDirection direction, int k) {
    return static_cast<std::uint16_t>((direction == PdoDirection::Receive ? 0x1600 : 0x1A00) + k);
}

}  // namespace plexor::eds
