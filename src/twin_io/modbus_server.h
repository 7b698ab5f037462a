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

// The request and answer as the twin takes and gives them; the framing is
// libmodbus's.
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

// A Modbus TCP server on one listening socket, several clients at once, all
// served from the caller's poll loop. libmodbus reads and answers the frames;
// one request of each client is in progress at a time, so an answer that
// waits (an SDO upload) holds that client only.
class ModbusServer {
  public:
    // The most clients at once; more are accepted and closed.
    static constexpr std::size_t kMaxClients = 32;

    static std::variant<std::unique_ptr<ModbusServer>, std::string> listen(
        const std::string& address, std::uint16_t port, ModbusHandler& handler);
    ~ModbusServer();
    ModbusServer(const ModbusServer&) = delete;
    ModbusServer& operator=(const ModbusServer&) = delete;

    std::uint16_t port() const;
    std::size_t client_count() const;

    void prepare(PollSet& set);
    void service(const PollSet& set);
    // Answers a request the handler left waiting. A tag whose client has gone
    // is ignored.
    void complete(ModbusTag tag, const ModbusReply& reply);

    struct State;

  private:
    explicit ModbusServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace plexor::twin_io
