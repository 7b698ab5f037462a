#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "twin/modbus.h"
#include "twin_io/poll_set.h"

namespace plexor::twin_io {

// The request and answer as the twin takes and gives them. The server frames
// requests itself, by the MBAP header's length field; libmodbus builds the
// answers.
using ModbusRequest = twin::ModbusRequest;
using ModbusReply = twin::ModbusReply;

// Says which request a later answer belongs to.
using ModbusTag = std::uint64_t;

// What answers the requests: the twin, a fake in tests.
class ModbusHandler {
  public:
    virtual ~ModbusHandler() = default;
    // The answer now, or nothing when it comes later through
    // ModbusServer::complete with the same tag.
    virtual std::optional<ModbusReply> request(ModbusTag tag, const ModbusRequest& request) = 0;
    // A request the server answered itself, with exception 03, since its
    // quantity is out of the protocol's range; for the trace.
    virtual void refused(const ModbusRequest&, std::uint8_t /*exception*/) {}
    // The client of a waiting request has gone: no answer is wanted for it.
    virtual void cancelled(ModbusTag /*tag*/) {}
    // A client came or went, for the user's log.
    virtual void client_event(const std::string& /*text*/) {}
};

// How many clients the server keeps and how long it waits for them.
struct ModbusLimits {
    // The most clients at once; a new one beyond takes the place of the one
    // that has been idle longest.
    std::size_t max_clients = 64;
    // A client that sends nothing for this long (no answer of it waiting) is
    // closed; 0 keeps idle clients for ever.
    std::int64_t idle_timeout_micros = 60'000'000;
    // A request whose bytes have not all come this long after its first one
    // closes its connection: a client that trickles cannot hold a slot.
    std::int64_t request_timeout_micros = 5'000'000;
};

// A Modbus TCP server on one listening socket, several clients at once, all
// served from the caller's poll loop without ever waiting on one of them:
// every socket is non-blocking and each client's unfinished request is kept
// in its own buffer. Requests are framed by the MBAP length field whatever
// their function code; one request of each client is in progress at a time,
// so an answer that waits (an SDO upload) holds that client only.
class ModbusServer {
  public:
    static std::variant<std::unique_ptr<ModbusServer>, std::string> listen(
        const std::string& address, std::uint16_t port, ModbusHandler& handler,
        ModbusLimits limits = {});
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    std::uint16_t port() const;
    std::size_t client_count() const;

    void prepare(PollSet& set);
    // `now` is the steady clock in microseconds (steady_micros()).
    void service(const PollSet& set, std::int64_t now);
    // When a time-out of a client next falls due (steady clock); 0 for never.
    std::int64_t next_wakeup() const;
    // Answers a request the handler left waiting. A tag whose client has gone
    // is ignored.
    void complete(ModbusTag tag, const ModbusReply& reply);

    struct State;

  private:
    explicit ModbusServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace plexor::twin_io
