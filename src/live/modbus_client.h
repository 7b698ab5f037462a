#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plexor::live {

// How a Modbus request ended.
enum class Outcome : std::uint8_t {
    Ok,
    Exception,     // the device answered with an exception code
    TimedOut,      // no answer within the response time-out
    Disconnected,  // no connection, or it was lost (the client is closed then)
};

struct ClientResult {
    Outcome outcome = Outcome::Ok;
    std::uint8_t exception = 0;         // the code, for Outcome::Exception
    std::vector<std::uint16_t> values;  // the registers read
    std::string reason;                 // what failed, in the library's words

    bool ok() const { return outcome == Outcome::Ok; }
};

// The exceptions a gateway answers when the other side did not.
inline constexpr std::uint8_t kGatewayPathUnavailable = 0x0A;
inline constexpr std::uint8_t kGatewayTargetFailed = 0x0B;

// The most registers one write (function 16) may carry.
inline constexpr std::uint16_t kMaxWriteCount = 123;

// A Modbus TCP client of one server. Every call blocks until its answer,
// its time-out or the failure; none throws. A call on a client that is not
// connected ends Disconnected at once.
class ModbusClient {
  public:
    virtual ~ModbusClient() = default;

    virtual ClientResult connect() = 0;
    virtual void close() = 0;
    // Function 3: `count` holding registers from `address`.
    virtual ClientResult read_registers(std::uint16_t address, std::uint16_t count) = 0;
    // Function 6.
    virtual ClientResult write_register(std::uint16_t address, std::uint16_t value) = 0;
    // Function 16.
    virtual ClientResult write_registers(std::uint16_t address,
                                         std::span<const std::uint16_t> values) = 0;
};

}  // namespace plexor::live
