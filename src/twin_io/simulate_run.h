#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "twin/twin_config.h"
#include "twin_io/can_transport.h"
#include "twin_io/modbus_server.h"

namespace plexor::twin_io {

// Where the twin's CAN bus goes.
struct CanChoice {
    enum class Kind { InProcess, Socketcand, SocketCan };
    Kind kind = Kind::InProcess;
    std::string host;       // socketcand
    std::uint16_t port = 0; // socketcand
    std::string interface_name;  // socketcan
};

// Reads --can: "socketcand:HOST:PORT", "socketcan:IFACE" or "inprocess"; the
// error says what is wrong.
std::variant<CanChoice, std::string> parse_can_choice(std::string_view text);

struct SimulateOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 1502;
    CanChoice can;
    std::optional<std::filesystem::path> nodes_file;
    std::optional<std::filesystem::path> trace_file;
    bool trace_append = false;  // add to the trace file instead of replacing it
    bool read_standard_input = true;
    bool bus_timing = false;  // frames take their bit time, nodes their delay
    ModbusLimits modbus;
    SocketcandOptions socketcand;
};

// The exit codes of a run.
inline constexpr int kRunEnded = 0;       // ended by SIGINT or SIGTERM
inline constexpr int kRunFailed = 1;      // the trace or the nodes file could not be used
inline constexpr int kRunNotStarted = 2;  // a port not bound, no such CAN interface, a trace
                                          // that names no file for a log

// Runs `config` as a software gateway until SIGINT or SIGTERM: the Modbus
// TCP server, the CAN side, the commands of --nodes and standard input, the
// trace. What happens goes to `out`; why it could not start to `err`.
int run_simulation(const twin::TwinConfig& config, const SimulateOptions& options,
                   std::ostream& out, std::ostream& err);

}  // namespace plexor::twin_io
