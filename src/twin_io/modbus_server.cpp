#include "twin_io/modbus_server.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <cstring>

#include "twin_io/tcp_socket.h"

namespace plexor::twin_io {
namespace {

// How long a client may pause inside one frame before it counts as broken:
// the loop waits that long at most for a half-sent request.
constexpr std::uint32_t kByteTimeoutMicros = 50'000;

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
    // The request waiting for its answer, as libmodbus read it.
    std::optional<ModbusTag> pending_tag;
    std::vector<std::uint8_t> pending_frame;
    ModbusRequest pending_request;
};

std::uint16_t word_at(const std::uint8_t* bytes, int at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Registers beyond 65535: no table has them.
bool past_the_end(const ModbusRequest& request) {
    return request.address + request.count > 65536;
}

// The request's fields after the MBAP header; an exception code when its
// quantity is outside what the function allows.
std::uint8_t decode(const std::uint8_t* frame, int length, int offset, ModbusRequest& request) {
    request.unit = frame[offset - 1];
    request.function = frame[offset];
    const auto need = [&](int bytes) { return length >= offset + 1 + bytes; };
    switch (request.function) {
    case 3:
    case 4:
        if (!need(4))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        request.address = word_at(frame, offset + 1);
        request.count = word_at(frame, offset + 3);
        if (request.count < 1 || request.count > MODBUS_MAX_READ_REGISTERS)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        return past_the_end(request) ? MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS : 0;
    case 6:
        if (!need(4))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        request.address = word_at(frame, offset + 1);
        request.count = 1;
        request.values = {word_at(frame, offset + 3)};
        return 0;
    case 16: {
        if (!need(5))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        request.address = word_at(frame, offset + 1);
        request.count = word_at(frame, offset + 3);
        const int bytes = frame[offset + 5];
        if (request.count < 1 || request.count > MODBUS_MAX_WRITE_REGISTERS ||
            bytes != 2 * request.count || !need(5 + bytes))
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        for (int i = 0; i < request.count; ++i)
            request.values.push_back(word_at(frame, offset + 6 + 2 * i));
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
    std::unique_ptr<modbus_mapping_t, MappingFree> mapping;
    std::vector<std::unique_ptr<Client>> clients;
    ModbusTag next_tag = 1;

    void close_client(Client& client, const std::string& why) {
        handler->client_event("Modbus client " + client.peer + " closed: " + why);
        client.fd = Fd();
        if (client.pending_tag)
            handler->cancelled(*std::exchange(client.pending_tag, std::nullopt));
    }

    // Sends the answer to `frame` on the client's connection.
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

    void receive(Client& client) {
        std::uint8_t frame[MODBUS_TCP_MAX_ADU_LENGTH];
        const int length = modbus_receive(client.ctx.get(), frame);
        if (length < 0) {
            const int error = errno;
            close_client(client, error == ECONNRESET ? std::string("disconnected")
                                                     : std::string("unreadable request: ") +
                                                           modbus_strerror(error));
            return;
        }
        if (length == 0)
            return;
        const int offset = modbus_get_header_length(client.ctx.get());
        std::vector<std::uint8_t> bytes(frame, frame + length);
        ModbusRequest request;
        if (const std::uint8_t exception = decode(frame, length, offset, request); exception != 0) {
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

    void accept_all() {
        for (;;) {
            std::string peer;
            Fd fd = accept_tcp(listener.fd.get(), &peer);
            if (!fd)
                return;
            if (clients.size() >= kMaxClients) {
                handler->client_event("Modbus client " + peer + " refused: already " +
                                      std::to_string(kMaxClients) + " clients");
                continue;  // closed as it goes out of scope
            }
            auto client = std::make_unique<Client>();
            client->ctx.reset(modbus_new_tcp("127.0.0.1", 0));
            if (!client->ctx)
                continue;
            modbus_set_socket(client->ctx.get(), fd.get());
            modbus_set_byte_timeout(client->ctx.get(), 0, kByteTimeoutMicros);
            modbus_set_indication_timeout(client->ctx.get(), 0, kByteTimeoutMicros);
            client->fd = std::move(fd);
            client->peer = peer;
            handler->client_event("Modbus client " + peer + " connected");
            clients.push_back(std::move(client));
        }
    }
};

ModbusServer::ModbusServer(std::unique_ptr<State> state) : state_(std::move(state)) {}
ModbusServer::~ModbusServer() = default;

std::variant<std::unique_ptr<ModbusServer>, std::string> ModbusServer::listen(
    const std::string& address, std::uint16_t port, ModbusHandler& handler) {
    auto listened = listen_tcp(address, port);
    if (auto* error = std::get_if<std::string>(&listened))
        return *error;
    auto state = std::make_unique<State>();
    state->listener = std::move(std::get<Listener>(listened));
    state->handler = &handler;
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

void ModbusServer::service(const PollSet& set) {
    State& s = *state_;
    for (auto& client : s.clients) {
        if (!client->polled || !client->fd)
            continue;
        client->polled = false;
        const short events = set.returned(client->slot);
        if (events & POLLIN)
            s.receive(*client);
        else if (events & (POLLERR | POLLHUP | POLLNVAL))
            s.close_client(*client, "disconnected");
    }
    std::erase_if(s.clients, [](const std::unique_ptr<Client>& client) { return !client->fd; });
    if (set.returned(s.listener_slot) & POLLIN)
        s.accept_all();
}

void ModbusServer::complete(ModbusTag tag, const ModbusReply& reply) {
    State& s = *state_;
    for (auto& client : s.clients) {
        if (client->fd && client->pending_tag == tag) {
            client->pending_tag.reset();
            s.answer(*client, client->pending_frame, client->pending_request, reply);
            client->pending_frame.clear();
            break;
        }
    }
    std::erase_if(s.clients, [](const std::unique_ptr<Client>& client) { return !client->fd; });
}

}  // namespace plexor::twin_io
