#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "twin/can_frame.h"
#include "twin/command_refusal.h"
#include "twin/modbus.h"
#include "twin/node_commands.h"
#include "twin/twin_config.h"

namespace plexor::twin {

// Who put a frame on the bus.
enum class FrameSource {
    Gateway,   // the simulated gateway
    Node,      // a simulated node
    Command,   // a node command (pdo, emcy, nmt)
    External,  // handed in by receive_frame: a socketcand client or a real bus
};

struct BusFrame {
    Micros time = 0;
    CanFrame frame;
    FrameSource source = FrameSource::Gateway;
};

// A Modbus request that waited for the CAN side, now answered.
struct CompletedReply {
    std::uint64_t tag = 0;
    ModbusReply reply;
};

// Something worth a line in the trace that is not a frame: a frame the
// gateway ignored and why, a node that stopped answering, a command that
// failed when its turn came.
struct TwinEvent {
    Micros time = 0;
    std::string text;
    // Worth the user's attention as it happens, not only the trace's (a
    // node taken over from outside).
    bool notice = false;
};

struct TwinOutput {
    std::vector<BusFrame> frames;  // in bus order, External frames included
    std::vector<CompletedReply> replies;
    std::vector<TwinEvent> events;

    bool empty() const { return frames.empty() && replies.empty() && events.empty(); }
};

struct TwinOptions {
    // Off when the gateway is joined to a real bus: the nodes are real then,
    // and no simulated node answers in their place.
    bool simulate_nodes = true;
    // Frames take their bit time on the bus at the configured bit rate
    // (standard frames, worst-case stuffing; the lowest identifier first when
    // several wait), and simulated nodes answer after their delay (1 ms
    // unless a delay command sets it). Off, frames take no time.
    bool bus_timing = false;
};

// What became of a node command: failed until the twin takes it.
struct CommandOutcome {
    bool ok = false;
    std::optional<CommandRefusal> refusal;  // why the command was refused
    std::string reason;                     // the refusal as text
};

// The gateway run as a deterministic state machine, with the simulated
// CANopen nodes and the bus between them. It is fed Modbus requests, CAN
// frames from outside, node commands and the time, and answers with Modbus
// replies and the frames that appeared on the bus; it reads no clock and
// touches no socket.
//
// Each call takes the time it happens at (microseconds since the twin
// started; a time earlier than one seen before counts as that one). A call
// first runs every timer due up to its time. What the calls produce is
// collected and handed out by advance(). The gateway boots at time 0: its
// boot-up message and the nodes' are in the first advance().
//
// The configuration must outlive the twin.
class Twin {
  public:
    explicit Twin(const TwinConfig& config, TwinOptions options = {});
    ~Twin();
    Twin(const Twin&) = delete;
    Twin& operator=(const Twin&) = delete;

    // A Modbus request: the reply at once, or nothing when it waits for the
    // CAN side (an SDO transfer); it then comes out of a later advance()
    // with this tag. Tags are the caller's; the twin only hands them back.
    std::optional<ModbusReply> submit(const ModbusRequest& request, std::uint64_t tag, Micros now);
    // The client behind `tag` is gone: its request still runs on the bus,
    // but no reply comes out for it.
    void cancel(std::uint64_t tag);

    // A frame from outside the twin (a socketcand client, a real bus). The
    // gateway and, when simulated, the nodes receive it.
    void receive_frame(const CanFrame& frame, Micros now);

    // A node command. Checked against the configuration at once (refused:
    // nothing happens); it runs at once, or after the waits given before it
    // by the same source.
    CommandOutcome apply(const NodeCommand& command, Micros now, std::uint32_t source = 0);
    // How many commands of `source` wait behind its waits.
    std::size_t queued_commands(std::uint32_t source) const;

    // Runs every timer due up to `now` and hands out what happened since
    // the last advance().
    TwinOutput advance(Micros now);

    // When the next timer is due (heartbeat, SYNC, transmit PDO timer, node
    // guarding, network start, SDO time-out, a command's wait); nothing
    // when no timer runs.
    std::optional<Micros> next_deadline() const;

    // The gateway's NMT state as the state register reads it (0, 4, 5, 127).
    std::uint8_t nmt_state() const;

    // The share of the last second the bus was busy, in per cent, up to
    // `now` (0 without bus timing).
    double bus_load(Micros now) const;

    // The node IDs simulated, ascending (none when the nodes are real).
    std::vector<std::uint8_t> simulated_nodes() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace plexor::twin
