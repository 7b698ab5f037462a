#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "live/modbus_client.h"

namespace plexor::live {

struct ClientAddress {
    std::string host = "127.0.0.1";  // an IPv4 address
    std::uint16_t port = 502;
    // Also the longest a connection attempt waits.
    std::chrono::milliseconds response_timeout{500};
};

// The ModbusClient over libmodbus's TCP client.
std::unique_ptr<ModbusClient> make_libmodbus_client(const ClientAddress& address);

}  // namespace plexor::live
