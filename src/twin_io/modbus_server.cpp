#include "twin_io/modbus_server.h"

#include <modbus/modbus.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "twin_io/tcp_socket.h"

namespace plexor::twin_io {
namespace {

// The MBAP header: transaction (2), protocol (2), length (2), unit (1).
constexpr std::size_t kHeaderBytes = 7;
// The most the length field may say: the unit identifier and a PDU of at
// most 253 bytes.
constexpr std::uint16_t kMaxLength = 254;

struct ContextFree {
    void operator()(modbus_t* ctx) const { modbus_free(ctx); }
};
struct MappingFree {
    void operator()(modbus_mapping_t* mapping) const { modbus_mapping_free(mapping); }
};

struct Client {
    Fd fd;
    std::unique_ptr<modbus_t, ContextFree> ctx;
    std::string peer;
    std::size_t slot = 0;
    bool polled = false;
    // The bytes received and not yet taken as requests: at most one read's
    // worth beyond one request, since a client whose answer waits is not read.
    std::vector<std::uint8_t> in;
    // A request longer than the protocol allows: its header and function
    // code, kept for the exception, and how many of its bytes are still to
    // come and be dropped.
    std::vector<std::uint8_t> long_head;
    std::size_t skip = 0;
    // When the first byte of the unfinished request came; 0 when none is.
    std::int64_t request_started = 0;
    // When the client last sent something or was last answered.
    std::int64_t last_active = 0;
    // The request waiting for its answer.
    std::optional<ModbusTag> pending_tag;
    std::vector<std::uint8_t> pending_frame;
    ModbusRequest pending_request;
};

std::uint16_t word_at(const std::uint8_t* bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Registers beyond 65535: no table has them.
bool past_the_end(const ModbusRequest& request) {
    return request.address + request.count > 65536;
}

// The request's fields from a whole frame (header included); an exception
// code when its quantity or its length is outside what the function allows.
std::uint8_t decode(const std::uint8_t* frame, std::size_t length, ModbusRequest& request) {
    constexpr std::size_t at = kHeaderBytes;  // the function code
    request.unit = frame[at - 1];
    request.function = frame[at];
    // The PDU's data after the function code is exactly `bytes` long.
    const auto exactly = [&](std::size_t bytes) { return length == at + 1 + bytes; };
    switch (request.function) {
    case 3:
    case 4:
        if (!exactly(4))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        request.address = word_at(frame, at + 1);
        request.count = word_at(frame, at + 3);
        if (request.count < 1 || request.count > MODBUS_MAX_READ_REGISTERS)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        return past_the_end(request) ? MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS : 0;
    case 6:
        if (!exactly(4))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        request.address = word_at(frame, at + 1);
        request.count = 1;
        request.values = {word_at(frame, at + 3)};
        return 0;
    case 16: {
        if (length < at + 1 + 5)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        request.address = word_at(frame, at + 1);
        request.count = word_at(frame, at + 3);
        const std::size_t bytes = frame[at + 5];
        if (request.count < 1 || request.count > MODBUS_MAX_WRITE_REGISTERS ||
            bytes != 2u * request.count || !exactly(5 + bytes))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        for (std::size_t i = 0; i < request.count; ++i)
            request.values.push_back(word_at(frame, at + 6 + 2 * i));
        return past_the_end(request) ? MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS : 0;
    }
    default:
        return 0;  // the handler answers every other function
    }
}

}  // namespace

struct ModbusServer::State {
    Listener listener;
    std::size_t listener_slot = 0;
    ModbusHandler* handler = nullptr;
    ModbusLimits limits;
    std::unique_ptr<modbus_mapping_t, MappingFree> mapping;
    std::vector<std::unique_ptr<Client>> clients;
    ModbusTag next_tag = 1;

    void close_client(Client& client, const std::string& why) {
        if (!client.fd)
            return;
        handler->client_event("Modbus client " + client.peer + " closed: " + why);
        client.fd = Fd();
        if (client.pending_tag)
            handler->cancelled(*std::exchange(client.pending_tag, std::nullopt));
    }

    // Sends the answer to `frame` on the client's connection. libmodbus sends
    // it with one call on the non-blocking socket: an answer the socket
    // cannot take whole means a client that does not read its answers.
    void answer(Client& client, const std::vector<std::uint8_t>& frame,
                const ModbusRequest& request, const ModbusReply& reply) {
        int rc = 0;
        if (reply.exception != 0) {
            rc = modbus_reply_exception(client.ctx.get(), frame.data(), reply.exception);
        } else if (request.function == 3 || request.function == 4) {
            if (reply.registers.size() != request.count) {
                rc = modbus_reply_exception(client.ctx.get(), frame.data(),
                                            MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
            } else {
                std::uint16_t* table = request.function == 3 ? mapping->tab_registers
                                                             : mapping->tab_input_registers;
                std::copy(reply.registers.begin(), reply.registers.end(), table + request.address);
                rc = modbus_reply(client.ctx.get(), frame.data(), static_cast<int>(frame.size()),
                                  mapping.get());
            }
        } else {
            rc = modbus_reply(client.ctx.get(), frame.data(), static_cast<int>(frame.size()),
                              mapping.get());
        }
        if (rc < 0)
            close_client(client, std::string("answer not sent: ") + modbus_strerror(errno));
    }

    // One whole request of the client.
    void handle(Client& client, std::vector<std::uint8_t> bytes) {
        ModbusRequest request;
        if (const std::uint8_t exception = decode(bytes.data(), bytes.size(), request);
            exception != 0) {
            handler->refused(request, exception);
            answer(client, bytes, request, ModbusReply{exception, {}});
            return;
        }
        const ModbusTag tag = next_tag++;
        const std::optional<ModbusReply> reply = handler->request(tag, request);
        if (reply) {
            answer(client, bytes, request, *reply);
            return;
        }
        client.pending_tag = tag;
        client.pending_frame = std::move(bytes);
        client.pending_request = std::move(request);
    }

    // Takes every whole request from the client's buffer, one at a time
    // while none of its answers waits.
    void take_requests(Client& client, std::int64_t now) {
        std::vector<std::uint8_t>& in = client.in;
        std::size_t used = 0;
        while (client.fd && !client.pending_tag) {
            const std::size_t left = in.size() - used;
            if (client.skip > 0) {
                const std::size_t dropped = std::min(client.skip, left);
                used += dropped;
                client.skip -= dropped;
                if (client.skip > 0)
                    break;
                // Refused as a quantity out of range, as the protocol's
                // longest request already holds the most a function takes.
                std::vector<std::uint8_t> head = std::move(client.long_head);
                ModbusRequest request;
                request.unit = head[kHeaderBytes - 1];
                request.function = head[kHeaderBytes];
                handler->refused(request, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
                answer(client, head, request,
                       ModbusReply{MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, {}});
                client.request_started = 0;
                continue;
            }
            if (left == 0) {
                client.request_started = 0;
                break;
            }
            if (client.request_started == 0)
                client.request_started = now;
            if (left < kHeaderBytes)
                break;
            const std::uint8_t* frame = in.data() + used;
            const std::uint16_t protocol = word_at(frame, 2);
            const std::uint16_t length = word_at(frame, 4);
            if (protocol != 0) {
                close_client(client, "not Modbus TCP (protocol identifier " +
                                         std::to_string(protocol) + ")");
                return;
            }
            if (length < 2) {
                close_client(client, "a request of length " + std::to_string(length));
                return;
            }
            const std::size_t whole = 6u + length;
            if (length > kMaxLength) {
                if (left < kHeaderBytes + 1)
                    break;
                client.long_head.assign(frame, frame + kHeaderBytes + 1);
                used += kHeaderBytes + 1;
                client.skip = whole - (kHeaderBytes + 1);
                continue;
            }
            if (left < whole)
                break;
            std::vector<std::uint8_t> bytes(frame, frame + whole);
            used += whole;
            client.request_started = 0;
            handle(client, std::move(bytes));
        }
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min(used, in.size())));
    }

    void receive(Client& client, std::int64_t now) {
        std::uint8_t buffer[4096];
        const ssize_t got = ::recv(client.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) {
            close_client(client, "disconnected");
            return;
        }
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                close_client(client, errno == ECONNRESET ? std::string("disconnected")
                                                         : std::string(std::strerror(errno)));
            return;
        }
        client.last_active = now;
        client.in.insert(client.in.end(), buffer, buffer + got);
        take_requests(client, now);
    }

    void check_time_outs(Client& client, std::int64_t now) {
        if (!client.fd || client.pending_tag)
            return;
        if (client.request_started != 0 &&
            now - client.request_started >= limits.request_timeout_micros) {
            close_client(client, "a request not complete after " +
                                     std::to_string(limits.request_timeout_micros / 1000) + " ms");
            return;
        }
        if (limits.idle_timeout_micros > 0 &&
            now - client.last_active >= limits.idle_timeout_micros)
            close_client(client, "idle for " +
                                     std::to_string(limits.idle_timeout_micros / 1'000'000) +
                                     " s");
    }

    // The client idle longest, one whose answer waits only when all do.
    Client* longest_idle() {
        Client* found = nullptr;
        for (auto& client : clients) {
            if (!client->fd)
                continue;
            if (!found || (found->pending_tag && !client->pending_tag) ||
                (static_cast<bool>(found->pending_tag) == static_cast<bool>(client->pending_tag) &&
                 client->last_active < found->last_active))
                found = client.get();
        }
        return found;
    }

    void accept_all(std::int64_t now) {
        for (;;) {
            std::string peer;
            Fd fd = accept_tcp(listener.fd.get(), &peer);
            if (!fd)
                return;
            if (limits.max_clients == 0)
                continue;  // closed as it goes out of scope
            std::erase_if(clients, [](const std::unique_ptr<Client>& c) { return !c->fd; });
            if (clients.size() >= limits.max_clients) {
                if (Client* oldest = longest_idle())
                    close_client(*oldest, "makes room for " + peer + " (" +
                                              std::to_string(limits.max_clients) +
                                              " clients at most)");
                std::erase_if(clients, [](const std::unique_ptr<Client>& c) { return !c->fd; });
            }
            auto client = std::make_unique<Client>();
            client->ctx.reset(modbus_new_tcp("127.0.0.1", 0));
            if (!client->ctx)
                continue;
            modbus_set_socket(client->ctx.get(), fd.get());
            client->fd = std::move(fd);
            client->peer = peer;
            client->last_active = now;
            handler->client_event("Modbus client " + peer + " connected");
            clients.push_back(std::move(client));
        }
    }
};

ModbusServer::ModbusServer(std::unique_ptr<State> state) : state_(std::move(state)) {}
ModbusServer::~ModbusServer() = default;

std::variant<std::unique_ptr<ModbusServer>, std::string> ModbusServer::listen(
    const std::string& address, std::uint16_t port, ModbusHandler& handler, ModbusLimits limits) {
    auto listened = listen_tcp(address, port);
    if (auto* error = std::get_if<std::string>(&listened))
        return *error;
    auto state = std::make_unique<State>();
    state->listener = std::move(std::get<Listener>(listened));
    state->handler = &handler;
    state->limits = limits;
    // Every address of both register tables, so that any answer fits where
    // libmodbus looks for it.
    state->mapping.reset(modbus_mapping_new_start_address(0, 0, 0, 0, 0, 65536, 0, 65536));
    if (!state->mapping)
        return std::string("no memory for the register tables");
    return std::unique_ptr<ModbusServer>(new ModbusServer(std::move(state)));
}

std::uint16_t ModbusServer::port() const { return state_->listener.port; }

std::size_t ModbusServer::client_count() const { return state_->clients.size(); }

void ModbusServer::prepare(PollSet& set) {
    State& s = *state_;
    s.listener_slot = set.add(s.listener.fd.get(), POLLIN);
    for (auto& client : s.clients) {
        // A client whose request waits is not read: its next request would
        // overtake the answer.
        client->polled = true;
        client->slot = set.add(client->fd.get(), client->pending_tag ? 0 : POLLIN);
    }
}

void ModbusServer::service(const PollSet& set, std::int64_t now) {
    State& s = *state_;
    for (auto& client : s.clients) {
        if (!client->fd)
            continue;
        if (client->polled) {
            client->polled = false;
            const short events = set.returned(client->slot);
            if (events & POLLIN)
                s.receive(*client, now);
            else if (events & (POLLERR | POLLHUP | POLLNVAL))
                s.close_client(*client, "disconnected");
        }
        s.check_time_outs(*client, now);
    }
    std::erase_if(s.clients, [](const std::unique_ptr<Client>& client) { return !client->fd; });
    if (set.returned(s.listener_slot) & POLLIN)
        s.accept_all(now);
}

std::int64_t ModbusServer::next_wakeup() const {
    const State& s = *state_;
    std::int64_t soonest = 0;
    const auto consider = [&](std::int64_t at) {
        if (soonest == 0 || at < soonest)
            soonest = at;
    };
    for (const auto& client : s.clients) {
        if (!client->fd || client->pending_tag)
            continue;
        if (client->request_started != 0)
            consider(client->request_started + s.limits.request_timeout_micros);
        if (s.limits.idle_timeout_micros > 0)
            consider(client->last_active + s.limits.idle_timeout_micros);
    }
    return soonest;
}

void ModbusServer::complete(ModbusTag tag, const ModbusReply& reply) {
    State& s = *state_;
    const std::int64_t now = steady_micros();
    for (auto& client : s.clients) {
        if (client->fd && client->pending_tag == tag) {
            client->pending_tag.reset();
            s.answer(*client, client->pending_frame, client->pending_request, reply);
            client->pending_frame.clear();
            client->last_active = now;
            // Requests that came behind the answered one.
            s.take_requests(*client, now);
            break;
        }
    }
    std::erase_if(s.clients, [](const std::unique_ptr<Client>& client) { return !client->fd; });
}

}  // namespace plexor::twin_io
