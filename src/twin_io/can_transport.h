#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "twin/can_frame.h"
#include "twin_io/poll_set.h"

namespace plexor::twin_io {

// Where the twin's bus meets the world outside the process. The in-process
// bus has no outside; the socketcand server carries it to its clients; a
// SocketCAN interface carries it to real nodes.
class CanTransport {
  public:
    virtual ~CanTransport() = default;
    // The bus name for the trace ("can0").
    virtual std::string_view name() const = 0;
    // Carries a frame put on the twin's bus outside. `unix_micros` is its time.
    virtual void send(const twin::CanFrame& frame, std::int64_t unix_micros) = 0;
    virtual void prepare(PollSet& set) = 0;
    // The frames that came from outside since the last call.
    virtual std::vector<twin::CanFrame> service(const PollSet& set, std::int64_t unix_micros) = 0;
    // When the transport next needs the loop without any descriptor being
    // ready (microseconds of the Unix clock); 0 for never.
    virtual std::int64_t next_wakeup() const { return 0; }
    // Messages for the user's log since the last call (a client came or went).
    virtual std::vector<std::string> take_events() { return {}; }
};

// The bus inside the process only: nothing goes out, nothing comes in.
class InProcessBus final : public CanTransport {
  public:
    std::string_view name() const override { return "can0"; }
    void send(const twin::CanFrame&, std::int64_t) override {}
    void prepare(PollSet&) override {}
    std::vector<twin::CanFrame> service(const PollSet&, std::int64_t) override { return {}; }
};

// How the socketcand endpoint serves its clients.
struct SocketcandOptions {
    // The most clients at once; a new one beyond takes the place of the one
    // that has been idle longest.
    std::size_t max_clients = 32;
    // A client with no bytes either way for this long is closed (a quiet bus
    // counts: the twin's heartbeat keeps a watcher busy); 0 for never.
    std::int64_t idle_timeout_micros = 60'000'000;
    // Remote frames go to clients as "< rtr ID SECONDS.MICROS LENGTH >".
    // Off, none go out: socketcand's raw mode has no remote frame that
    // python-can parses, and it takes that form for a broken message.
    bool remote_frames = false;
};

// The bus served as a socketcand endpoint in raw mode on `address`:`port`.
std::variant<std::unique_ptr<CanTransport>, std::string> open_socketcand_server(
    const std::string& address, std::uint16_t port, SocketcandOptions options = {});

// A SocketCAN interface ("can0", "vcan0"). Refused with the reason where the
// system has no SocketCAN or no such interface.
std::variant<std::unique_ptr<CanTransport>, std::string> open_socketcan(
    const std::string& interface_name);

// The port a socketcand server listens on (for --port 0 style tests); 0 for
// any other transport.
std::uint16_t socketcand_port(const CanTransport& transport);

}  // namespace plexor::twin_io
