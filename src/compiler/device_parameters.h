#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace plexor::compiler {

inline constexpr std::size_t kTableCount = 10;
inline constexpr std::size_t kParametersSize = 380;
inline constexpr std::size_t kParameterBlockSize = 2048;
inline constexpr std::size_t kChecksumOffset = 2044;

// Device addresses of the ten tables in each device variant, in table order.
inline constexpr std::array<std::uint32_t, kTableCount> kMainTableAddresses = {
    0x58000, 0x5B000, 0x5E000, 0x61000, 0x61100, 0x62100, 0x62200, 0x63200, 0x63300, 0x63700};
inline constexpr std::array<std::uint32_t, kTableCount> kEsp32TableAddresses = {
    0x310000, 0x313000, 0x316000, 0x319000, 0x319100,
    0x31A100, 0x31A200, 0x31B200, 0x31B300, 0x31B700};

// CAN_Flags bits.
inline constexpr std::uint32_t kFlagOperationalAtStart = 1u << 0;
inline constexpr std::uint32_t kFlagNetworkStart = 1u << 1;
inline constexpr std::uint32_t kFlagStateOnModbus = 1u << 2;
inline constexpr std::uint32_t kFlagNodeGuarding = 1u << 3;

// The device's parameter record. Members hold the reset values; reserved
// fields whose reset value is not zero are kept by name, every other reserved
// byte is zero in every image.
struct DeviceParameters {
    std::uint32_t CAN_Bit_Rate = 250000;                           // offset 0
    std::uint32_t reserved_12 = 9600;                              // offset 12
    std::uint16_t reserved_16 = 8;                                 // offset 16
    std::array<std::uint8_t, 4> IP_Address = {192, 168, 0, 10};    // offset 40
    std::array<std::uint8_t, 4> Subnet_Mask = {255, 255, 255, 0};  // offset 44
    std::array<std::uint8_t, 4> Gateway = {255, 255, 255, 255};    // offset 48
    std::uint16_t reserved_52 = 10000;                             // offset 52
    std::uint16_t TCP_Port = 0;                                    // offset 54
    std::uint16_t TCP_Port_2 = 0;                                  // offset 56
    std::uint32_t reserved_60 = 9600;                              // offset 60
    std::uint16_t reserved_64 = 8;                                 // offset 64
    std::uint32_t CAN_Node_ID = 10;                                // offset 156
    std::uint32_t CAN_Flags = 0;                                   // offset 160
    std::uint32_t CAN_Start_Delay = 0;                             // offset 164, ms
    std::uint32_t SDO_Timeout = 10000;                             // offset 168, units of 0.1 ms
    std::uint32_t State_Register = 1;                              // offset 172
    std::uint32_t NG_Register_1 = 2;                               // offset 176
    std::uint32_t NG_Register_2 = 3;                               // offset 180
    std::array<std::uint32_t, kTableCount> Table_Count = {};       // offset 184
    std::array<std::uint32_t, kTableCount> Table_Address = kMainTableAddresses;  // offset 224
    std::uint32_t SYNC_Enable = 0;                                               // offset 360
    std::uint32_t SYNC_Time = 0;           // offset 364, microseconds
    std::uint32_t Heartbeat_Time = 0;      // offset 368, ms
    std::uint32_t Eth_Conf_Enable = 0;     // offset 372
    std::uint32_t Eth_Conf_SDO_Index = 0;  // offset 376
};

// Writes the record's 380 bytes, field by field, little-endian; reserved
// bytes become zero. `out` must hold at least kParametersSize bytes.
void store_parameters(const DeviceParameters& parameters, std::span<std::uint8_t> out);

// The parameter block at `position` of `buffer`: the record, zeros, and at
// block offset 2044 the sum of the 2044 bytes before it. Returns the position
// after the block.
std::size_t Write_Parameter_Block(const DeviceParameters& parameters, std::size_t position,
                                  std::span<std::uint8_t> buffer);

// Sum of the block's first 2044 bytes, each as 0..255, modulo 2^32.
std::uint32_t parameter_block_checksum(std::span<const std::uint8_t> block);

}  // namespace plexor::compiler
