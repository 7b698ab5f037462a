/*
 * Prepares what a live view of a device needs and interprets what comes back. live_header takes
 * the state and guard registers, the guarded nodes and the address from a configuration;
 * poll_input adds them to the map's registers. Once polled, nmt_state and guard_lamps give the
 * values their meaning, the lamps relying on guarded_nodes keeping its table order. The remaining
 * functions convert register values to and from text, recognise loopback hosts, and build a
 * simulate command line whose ports are later read from its output.
 */
#include "live/live_view.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "compiler/config_loader.h"
#include "compiler/device_parameters.h"

namespace plexor::live {

namespace {

// One bit of a 16-bit register for each row of the guard table.
constexpr std::size_t kRowsPerGuardWord = 16;

// A larger value gives none instead of wrapping: 65536 would otherwise become register 0.
std::optional<std::uint16_t> parameter_register(std::uint32_t value) {
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> port_after(std::string_view line, std::string_view marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + marker.size());
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    rest = rest.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), port);
    if (error != std::errc() || end == rest.data() || port == 0 || port > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

}  // namespace

// The state register comes first and unset ones are left out, so a position in the list does not
// tell which register it is.
std::vector<std::uint16_t> LiveHeader::registers() const {
    std::vector<std::uint16_t> out;
    if (state_register)
        out.push_back(*state_register);
    for (const auto& word : guard_registers) {
        if (word)
            out.push_back(*word);
    }
    return out;
}

LiveHeader live_header(const compiler::Configuration& configuration) {
    LiveHeader header;
    compiler::CompileModel model;
    compiler::Reset_Parameters(model.Device_Parameters);
    // Must come before values.ParGen is dereferenced; an unreadable configuration gives the
    // default header.
    if (!configuration.readable())
        return header;
    compiler::Read_General_Parameters(model.Device_Parameters, *configuration.values.ParGen);
    const compiler::DeviceParameters& p = model.Device_Parameters;
    // The registers count only with their flag set; otherwise they stay empty and are not polled.
    if ((p.CAN_Flags & compiler::kFlagStateOnModbus) != 0)
        header.state_register = parameter_register(p.State_Register);
    if ((p.CAN_Flags & compiler::kFlagNodeGuarding) != 0) {
        header.guard_registers[0] = parameter_register(p.NG_Register_1);
        header.guard_registers[1] = parameter_register(p.NG_Register_2);
        // The rows are used only when Read_NodeGuard returns false; otherwise no node is listed
        // and guard_lamps returns no lamps. The row order is kept because a row's position is its
        // bit number there.
        if (!compiler::Read_NodeGuard(model, configuration.values)) {
            const auto& table = model.Tables.NodeGuard_Table;
            for (const auto& row : table.rows().first(table.count()))
                header.guarded_nodes.push_back(row.NodeID);
        }
    }
    const auto& ip = p.IP_Address;
    header.device_host = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." +
                         std::to_string(ip[2]) + "." + std::to_string(ip[3]);
    // Port 0 means none is configured, so the header keeps its default.
    if (p.TCP_Port != 0)
        header.device_port = p.TCP_Port;
    return header;
}

PollInput poll_input(const check::RegisterMap& map, const LiveHeader& header,
                     const std::vector<bool>& shown) {
    // Uses come sorted by address: one register row for each run of them.
    PollInput input;
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        const check::RegisterUse& use = map.uses[i];
        // An empty `shown` means no filter, so all uses are visible; a list that is too short
        // hides the uses beyond its end.
        const bool visible = shown.empty() || (i < shown.size() && shown[i]);
        const bool writable = use.access == check::Access::ReadWrite;
        // Only the last row is compared, which is why the order matters: 100, 100, 101 gives two
        // rows. A row is writable or visible as soon as one of its uses is.
        if (!input.registers.empty() && input.registers.back().address == use.address) {
            input.registers.back().read_write = input.registers.back().read_write || writable;
            input.registers.back().visible = input.registers.back().visible || visible;
        } else {
            input.registers.push_back({use.address, writable, visible});
        }
    }
    input.header = header.registers();
    return input;
}

// The whole register is compared, so any bit set in the high byte makes the state Unknown.
NmtState nmt_state(std::uint16_t value) {
    switch (value) {
        case 0:
            return NmtState::Initialising;
        case 4:
            return NmtState::Stopped;
        case 5:
            return NmtState::Operational;
        case 127:
            return NmtState::PreOperational;
        default:
            return NmtState::Unknown;
    }
}

// Gives one lamp per guarded node, in the same order. Row 17 is word 17 / 16 = 1, bit 17 % 16 = 1;
// rows from 32 on have no word and stay Unknown.
std::vector<NodeLamp> guard_lamps(const LiveHeader& header, const RegisterState* word1,
                                  const RegisterState* word2) {
    const RegisterState* words[] = {word1, word2};
    std::vector<NodeLamp> lamps;
    for (std::size_t row = 0; row < header.guarded_nodes.size(); ++row) {
        const std::size_t word = row / kRowsPerGuardWord;
        const RegisterState* state = word < 2 ? words[word] : nullptr;
        // A value from before a failed read is not used: a node must not look alive on old data.
        if (state == nullptr || !state->has_value || state->status != RegisterStatus::Ok) {
            lamps.push_back(NodeLamp::Unknown);
            continue;
        }
        const bool alive = ((state->value >> (row % kRowsPerGuardWord)) & 1u) != 0;
        lamps.push_back(alive ? NodeLamp::Alive : NodeLamp::Lost);
    }
    return lamps;
}

std::string hex_value(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Takes decimal or 0x-prefixed hex with blanks around it: "0x10" is 16, "010" is 10. Signs,
// trailing characters and values over 65535 give none.
std::optional<std::uint16_t> parse_register_value(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    int base = 10;
    // The prefix is cut off because from_chars does not accept it. A bare "0x" is too short to
    // count as hex and then fails as decimal at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool is_loopback(std::string_view host) {
    if (host == "localhost")
        return true;
    unsigned parts[4] = {};
    const char* at = host.data();
    const char* const end = host.data() + host.size();
    for (int i = 0; i < 4; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || next == at || parts[i] > 255)
            return false;
        at = next;
        if (i < 3) {
            if (at == end || *at != '.')
                return false;
            ++at;
        }
    }
    // The end check rejects anything left after the fourth number.
    return at == end && parts[0] == 127;
}

// Called per line of output; other lines change nothing, and a line without a usable port keeps
// the one found before.
void read_twin_line(std::string_view line, TwinPorts& ports) {
    if (line.starts_with("Modbus TCP server on ")) {
        if (const auto port = port_after(line, "server on "))
            ports.modbus = port;
    } else if (const auto port = port_after(line, "served by socketcand on ")) {
        ports.socketcand = port;
    }
}

// Port 0 lets the system pick free ports, so the real numbers are known only once read_twin_line
// has seen them announced. The project path is an argument of its own, so spaces in it need no
// quoting here.
std::vector<std::string> twin_arguments(const std::string& project) {
    return {"simulate", project, "--bind", "127.0.0.1", "--port", "0",
            "--can",    "socketcand:127.0.0.1:0"};
}

}  // namespace plexor::live
