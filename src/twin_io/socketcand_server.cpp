/*
 * Serves the twin's CAN bus to TCP clients that speak the socketcand protocol. Each round calls
 * prepare to register the sockets, then service to read clients, drop idle ones and accept new
 * ones. Bytes read go through the client's session, whose frames are forwarded to the other raw
 * clients and returned to the caller; frames given to send take the same forward path. Output
 * collects in a client's unsent text, which flush empties as far as the socket allows. A closed
 * client first loses only its descriptor and leaves the list later, when no loop is walking it.
 */
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "twin_io/can_transport.h"
#include "twin_io/socketcand_session.h"
#include "twin_io/tcp_socket.h"

namespace plexor::twin_io {
namespace {

// The text a client may leave unread before it is dropped: a client that
// stops reading must not make the twin hold the whole bus in memory.
constexpr std::size_t kMaxUnsent = 256 * 1024;
// After "< ok >" to "< rawmode >" the first frames wait this long: a client
// that reads the "< ok >" with one fixed-size read (python-can does) would
// otherwise find a frame glued to it and take the answer for wrong.
constexpr std::int64_t kRawModeHoldMicros = 20'000;

// An empty fd marks a closed client whose entry may still be in the list, so code that walks the
// clients tests fd before using it.
struct Client {
    Fd fd;
    std::string peer;
    SocketcandSession session;
    std::string unsent;
    // While this is not zero, queue only collects text in unsent; 0 means no hold.
    std::int64_t hold_until = 0;
    // When a byte last went either way.
    std::int64_t last_active = 0;
    std::size_t slot = 0;
    // True only between prepare and the next service; without it slot would refer to no entry of
    // the current poll set.
    bool polled = false;
};

class SocketcandServer final : public CanTransport {
  public:
    SocketcandServer(Listener listener, SocketcandOptions options)
        : listener_(std::move(listener)), options_(options) {}

    std::string_view name() const override { return "can0"; }
    std::uint16_t port() const { return listener_.port; }

    void send(const twin::CanFrame& frame, std::int64_t unix_micros) override {
        forward(frame, unix_micros, nullptr);
    }

    void prepare(PollSet& set) override {
        listener_slot_ = set.add(listener_.fd.get(), POLLIN);
        for (auto& client : clients_) {
            client->polled = true;
            // POLLOUT is asked for only when there is text that may go out. An idle socket is
            // nearly always writable, so asking every time would make poll return at once and the
            // loop spin.
            const bool can_write = !client->unsent.empty() && client->hold_until == 0;
            client->slot =
                set.add(client->fd.get(), static_cast<short>(POLLIN | (can_write ? POLLOUT : 0)));
        }
    }

    std::vector<twin::CanFrame> service(const PollSet& set, std::int64_t unix_micros) override {
        std::vector<twin::CanFrame> frames;
        last_time_ = std::max(last_time_, unix_micros);
        for (auto& client : clients_) {
            // Comes before the polled test because the end of a hold depends on the clock, not on
            // socket activity.
            if (client->hold_until != 0 && unix_micros >= client->hold_until) {
                client->hold_until = 0;
                flush(*client);
            }
            if (!client->polled || !client->fd)
                continue;
            client->polled = false;
            const short events = set.returned(client->slot);
            // POLLIN goes first because a peer that sent data and hung up can raise both: the data
            // is read now, and a later recv returning 0 closes the client.
            if (events & POLLIN)
                read_from(*client, frames, unix_micros);
            else if (events & (POLLERR | POLLHUP | POLLNVAL))
                close(*client, "disconnected");
            if (client->fd && (events & POLLOUT))
                flush(*client);
            if (client->fd && options_.idle_timeout_micros > 0 &&
                unix_micros - client->last_active >= options_.idle_timeout_micros)
                close(*client, "idle for " +
                                   std::to_string(options_.idle_timeout_micros / 1'000'000) +
                                   " s");
        }
        // Entries go only after the loop, since forward and close run inside it and erasing there
        // would break the iteration. Accepting follows, so the places just freed are available.
        std::erase_if(clients_, [](const std::unique_ptr<Client>& client) { return !client->fd; });
        if (set.returned(listener_slot_) & POLLIN)
            accept_all(unix_micros);
        return frames;
    }

    // Gives the earliest end of a hold or idle period in Unix microseconds, or 0 if nothing is
    // due. With a hold ending at 1,020,000 and an idle end at 61,000,000 it returns 1,020,000.
    std::int64_t next_wakeup() const override {
        std::int64_t soonest = 0;
        for (const auto& client : clients_) {
            if (client->hold_until != 0 && (soonest == 0 || client->hold_until < soonest))
                soonest = client->hold_until;
            const std::int64_t idle_end = client->last_active + options_.idle_timeout_micros;
            if (options_.idle_timeout_micros > 0 && (soonest == 0 || idle_end < soonest))
                soonest = idle_end;
        }
        return soonest;
    }

    std::vector<std::string> take_events() override { return std::exchange(events_, {}); }

  private:
    // Leaves the entry in clients_, so a caller's reference to the client stays valid; callers
    // test fd afterwards.
    void close(Client& client, const std::string& why) {
        events_.push_back("socketcand client " + client.peer + " closed: " + why);
        client.fd = Fd();
    }

    // Queues `text` for the client and sends what the socket takes now.
    void queue(Client& client, std::string_view text) {
        // Reaching the limit of 262,144 bytes exactly is allowed: 262,100 waiting plus 44 fits,
        // plus 45 closes the client.
        if (client.unsent.size() + text.size() > kMaxUnsent) {
            close(client, "it does not read the frames sent to it");
            return;
        }
        client.unsent += text;
        if (client.hold_until == 0)
            flush(client);
    }

    void flush(Client& client) {
        while (client.fd && !client.unsent.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process; MSG_DONTWAIT keeps a slow client from blocking the loop.
            const ssize_t sent = ::send(client.fd.get(), client.unsent.data(),
                                        client.unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                if (errno == EINTR)
                    continue;
                close(client, "disconnected");
                return;
            }
            // A partial send keeps the rest: 1,000 of 1,500 bytes taken leaves 500 for the next
            // turn. On EAGAIN the rest waits until prepare asks for POLLOUT.
            client.unsent.erase(0, static_cast<std::size_t>(sent));
            // Sending counts as activity too, so a client that only listens is not idle while
            // frames reach its socket.
            client.last_active = last_time_;
        }
    }

    // A frame on the bus reaches every client in raw mode except the one that
    // sent it, as a frame on a CAN bus reaches every other node.
    void forward(const twin::CanFrame& frame, std::int64_t unix_micros, const Client* from) {
        last_time_ = std::max(last_time_, unix_micros);
        if (frame.remote && !options_.remote_frames)
            return;
        const std::string text = socketcand_frame_text(frame, unix_micros);
        for (auto& client : clients_) {
            if (client.get() != from && client->fd &&
                client->session.mode() == SocketcandSession::Mode::Raw)
                queue(*client, text);
        }
    }

    void read_from(Client& client, std::vector<twin::CanFrame>& frames, std::int64_t unix_micros) {
        char buffer[4096];
        // One read per client and round shares the time among clients; bytes beyond 4096 stay in
        // the socket and make the next poll return.
        const ssize_t got = ::recv(client.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0) {
            close(client, "disconnected");
            return;
        }
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                close(client, "disconnected");
            return;
        }
        client.last_active = last_time_ = std::max(last_time_, unix_micros);
        SocketcandSession::Output out =
            client.session.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        if (!out.reply.empty())
            queue(client, out.reply);
        // Set after the reply was queued, so that the reply itself is not held back and only later
        // text waits. queue may have closed the client, hence the test of fd.
        if (out.entered_raw && client.fd)
            client.hold_until = unix_micros + kRawModeHoldMicros;
        for (const twin::CanFrame& frame : out.frames) {
            forward(frame, unix_micros, &client);
            frames.push_back(frame);
        }
        // Comes last, so that frames decoded before the reason to close still reach the bus.
        if (!out.close_reason.empty() && client.fd)
            close(client, out.close_reason);
    }

    // The client idle longest.
    Client* longest_idle() {
        Client* found = nullptr;
        for (auto& client : clients_) {
            if (client->fd && (!found || client->last_active < found->last_active))
                found = client.get();
        }
        return found;
    }

    void accept_all(std::int64_t unix_micros) {
        last_time_ = std::max(last_time_, unix_micros);
        for (;;) {
            std::string peer;
            Fd fd = accept_tcp(listener_.fd.get(), &peer);
            if (!fd)
                return;
            // The connection is accepted even so, because one left pending would keep the listener
            // readable and wake poll every round.
            if (options_.max_clients == 0)
                continue;  // closed as it goes out of scope
            // Closed entries must not count against the limit, or a live client would be dropped
            // for a place already free.
            std::erase_if(clients_, [](const std::unique_ptr<Client>& c) { return !c->fd; });
            if (clients_.size() >= options_.max_clients) {
                if (Client* oldest = longest_idle())
                    close(*oldest, "makes room for " + peer + " (" +
                                       std::to_string(options_.max_clients) +
                                       " clients at most)");
                std::erase_if(clients_, [](const std::unique_ptr<Client>& c) { return !c->fd; });
            }
            // A small send buffer keeps what a stalled client costs the
            // kernel near the bound this server keeps itself.
            const int buffer = 64 * 1024;
            ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
            auto client = std::make_unique<Client>();
            client->fd = std::move(fd);
            client->peer = peer;
            client->last_active = last_time_;
            events_.push_back("socketcand client " + peer + " connected");
            // If sending the greeting fails, the client joins the list already closed and the next
            // sweep removes it.
            queue(*client, SocketcandSession::kGreeting);
            clients_.push_back(std::move(client));
        }
    }

    Listener listener_;
    SocketcandOptions options_;
    // The latest time the loop gave, for what happens between its calls.
    std::int64_t last_time_ = 0;
    std::size_t listener_slot_ = 0;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::string> events_;
};

}  // namespace

std::variant<std::unique_ptr<CanTransport>, std::string> open_socketcand_server(
    const std::string& address, std::uint16_t port, SocketcandOptions options) {
    auto listened = listen_tcp(address, port);
    if (auto* error = std::get_if<std::string>(&listened))
        return "socketcand " + *error;
    return std::unique_ptr<CanTransport>(
        std::make_unique<SocketcandServer>(std::move(std::get<Listener>(listened)), options));
}

std::uint16_t socketcand_port(const CanTransport& transport) {
    // The cast gives null for a transport of another kind, which then reports port 0.
    const auto* server = dynamic_cast<const SocketcandServer*>(&transport);
    return server != nullptr ? server->port() : 0;
}

}  // namespace plexor::twin_io
