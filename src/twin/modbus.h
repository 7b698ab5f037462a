#pragma once

#include <cstdint>
#include <vector>

namespace plexor::twin {

// Modbus function codes the gateway serves.
inline constexpr std::uint8_t kReadHoldingRegisters = 3;
inline constexpr std::uint8_t kReadInputRegisters = 4;
inline constexpr std::uint8_t kWriteSingleRegister = 6;
inline constexpr std::uint8_t kWriteMultipleRegisters = 16;

// Modbus exception codes the twin answers with.
inline constexpr std::uint8_t kIllegalFunction = 0x01;
inline constexpr std::uint8_t kIllegalDataAddress = 0x02;
inline constexpr std::uint8_t kIllegalDataValue = 0x03;
inline constexpr std::uint8_t kServerDeviceFailure = 0x04;
inline constexpr std::uint8_t kGatewayTargetFailedToRespond = 0x0B;

// One Modbus request as the server decoded it from its PDU.
struct ModbusRequest {
    std::uint8_t unit = 0;
    std::uint8_t function = 0;
    std::uint16_t address = 0;  // first register, 0-based as on the wire
    std::uint16_t count = 0;    // registers read or written (1 for function 6)
    std::vector<std::uint16_t> values;  // the values written (functions 6, 16)
};

// The answer: an exception, or the registers read (empty for a write, whose
// normal answer echoes the request).
struct ModbusReply {
    std::uint8_t exception = 0;  // 0: a normal answer
    std::vector<std::uint16_t> registers;

    bool ok() const { return exception == 0; }
    friend bool operator==(const ModbusReply&, const ModbusReply&) = default;
};

}  // namespace plexor::twin
