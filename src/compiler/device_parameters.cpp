/*
 * Lays a DeviceParameters record out as little-endian bytes at the start of a 2048-byte block and
 * closes the block with a byte sum. Write_Parameter_Block cuts the block out of a larger buffer,
 * has store_parameters fill it, and sums last, because the sum covers the bytes just written.
 * Offsets are literals in store_parameters, so the order and padding of the struct's members have
 * no effect on the image.
 */
#include "compiler/device_parameters.h"

#include <algorithm>

#include "common/le_bytes.h"

namespace plexor::compiler {
namespace {

void store_octets(std::span<std::uint8_t> out, std::size_t at,
                  const std::array<std::uint8_t, 4>& octets) {
    for (std::size_t i = 0; i < octets.size(); ++i)
        store_u8(out, at + i, octets[i]);
}

void store_words(std::span<std::uint8_t> out, std::size_t at,
                 const std::array<std::uint32_t, kTableCount>& words) {
    // Entry i lands at `at` + 4 * i: from 184, entry 9 takes bytes 220 to 223, just before the
    // addresses at 224.
    for (std::size_t i = 0; i < words.size(); ++i)
        store_u32(out, at + 4 * i, words[i]);
}

}  // namespace

void store_parameters(const DeviceParameters& p, std::span<std::uint8_t> out) {
    const std::span<std::uint8_t> record = out.first(kParametersSize);
    // Gaps that no store below reaches, such as bytes 4 to 11 and 68 to 155, get their zeros here,
    // so this must come first.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    store_u32(record, 0, p.CAN_Bit_Rate);
    store_u32(record, 12, p.reserved_12);
    store_u16(record, 16, p.reserved_16);
    store_octets(record, 40, p.IP_Address);
    store_octets(record, 44, p.Subnet_Mask);
    store_octets(record, 48, p.Gateway);
    store_u16(record, 52, p.reserved_52);
    store_u16(record, 54, p.TCP_Port);
    store_u16(record, 56, p.TCP_Port_2);
    store_u32(record, 60, p.reserved_60);
    store_u16(record, 64, p.reserved_64);
    store_u32(record, 156, p.CAN_Node_ID);
    store_u32(record, 160, p.CAN_Flags);
    store_u32(record, 164, p.CAN_Start_Delay);
    store_u32(record, 168, p.SDO_Timeout);
    store_u32(record, 172, p.State_Register);
    store_u32(record, 176, p.NG_Register_1);
    store_u32(record, 180, p.NG_Register_2);
    store_words(record, 184, p.Table_Count);
    store_words(record, 224, p.Table_Address);
    store_u32(record, 360, p.SYNC_Enable);
    store_u32(record, 364, p.SYNC_Time);
    store_u32(record, 368, p.Heartbeat_Time);
    store_u32(record, 372, p.Eth_Conf_Enable);
    store_u32(record, 376, p.Eth_Conf_SDO_Index);
}

std::uint32_t parameter_block_checksum(std::span<const std::uint8_t> block) {
    std::uint32_t sum = 0;
    // Stopping before offset 2044 keeps the sum out of itself; it reaches at most 2044 * 255 =
    // 521220.
    for (const std::uint8_t byte : block.first(kChecksumOffset))
        sum += byte;
    return sum;
}

std::size_t Write_Parameter_Block(const DeviceParameters& parameters, std::size_t position,
                                  std::span<std::uint8_t> buffer) {
    // The buffer must hold at least `position` + 2048 bytes.
    const std::span<std::uint8_t> block = buffer.subspan(position, kParameterBlockSize);
    // Nothing else writes bytes 380 to 2043, so old buffer contents would otherwise enter the
    // image and its sum.
    std::fill(block.begin(), block.end(), std::uint8_t{0});
    store_parameters(parameters, block);
    store_u32(block, kChecksumOffset, parameter_block_checksum(block));
    return position + kParameterBlockSize;
}

}  // namespace plexor::compiler
