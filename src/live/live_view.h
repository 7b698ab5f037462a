#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/register_map.h"
#include "compiler/configuration.h"
#include "live/live_registers.h"
#include "live/poller.h"

namespace plexor::live {

// The gateway's own registers that the live view reads whatever is shown,
// and where it finds the device, as the configuration sets them.
struct LiveHeader {
    std::optional<std::uint16_t> state_register;  // when set on Modbus
    // Node-guarding words 1 and 2, when node guarding is enabled.
    std::array<std::optional<std::uint16_t>, 2> guard_registers;
    // The guarded nodes in table order: row r is bit r % 16 of word r / 16.
    std::vector<std::uint8_t> guarded_nodes;
    std::string device_host = "192.168.0.10";
    std::uint16_t device_port = 502;

    std::vector<std::uint16_t> registers() const;
};

LiveHeader live_header(const compiler::Configuration& configuration);

// What the poller reads for the map: every register once (read-write when a
// use lets the master write it), those of `shown` uses visible, and the
// header's. `shown` holds one flag per use of the map; empty shows all.
PollInput poll_input(const check::RegisterMap& map, const LiveHeader& header,
                     const std::vector<bool>& shown = {});

// The gateway's NMT state as its state register reads it.
enum class NmtState : std::uint8_t { Initialising, Stopped, Operational, PreOperational, Unknown };
NmtState nmt_state(std::uint16_t value);

enum class NodeLamp : std::uint8_t { Unknown, Alive, Lost };

// One lamp per guarded node from the two node-guarding words (null or not
// read: unknown).
std::vector<NodeLamp> guard_lamps(const LiveHeader& header, const RegisterState* word1,
                                  const RegisterState* word2);

// "0x04D2".
std::string hex_value(std::uint16_t value);
// A register value as the user types it: decimal, or hexadecimal after 0x.
std::optional<std::uint16_t> parse_register_value(std::string_view text);

// True for 127.0.0.0/8 and "localhost": an address on this machine.
bool is_loopback(std::string_view host);

// The ports the twin reports on its first lines of standard output.
struct TwinPorts {
    std::optional<std::uint16_t> modbus;
    std::optional<std::uint16_t> socketcand;
    bool complete() const { return modbus && socketcand; }
};
// Takes what `line` reports into `ports`.
void read_twin_line(std::string_view line, TwinPorts& ports);

// The arguments of plexor-cli that run the twin of `project` on free
// loopback ports with its bus served by socketcand.
std::vector<std::string> twin_arguments(const std::string& project);

}  // namespace plexor::live
