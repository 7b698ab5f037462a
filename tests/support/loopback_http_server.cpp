/*
 * Serves canned HTTP answers from one background thread while the test's thread sets them up and
 * looks at what arrived. serve() accepts a connection and hands it to serve_one(), which reads the
 * request head, stores it, waits while answers are held, then sends a copy of the current answer.
 * The mutex guards the answer, the two mode flags and the stored requests. The stopping and
 * waiting flags are atomic because they are also read without it. As connections are handled in
 * turn, a held or silent one keeps later clients in the listen queue.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace plexor::test_support {

namespace {

// Upper limit on one poll, and so roughly how long the destructor waits for a thread that is
// blocked on a quiet socket.
constexpr int kPollMs = 20;

// Waits for `fd` to become readable; false when the server is stopping.
bool wait_readable(int fd, const std::atomic<bool>& stopping) {
    while (!stopping) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, kPollMs);
        // A closed or broken connection also counts as ready; the caller's recv then returns 0 or
        // an error and ends its loop. A result of 0 is a timeout, which leads back to the test of
        // `stopping`.
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
    return false;
}

std::string_view reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() : answer_(response(200, "")) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw std::runtime_error("cannot open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    socklen_t length = sizeof address;
    // getsockname comes last because the system picks the port during bind; it overwrites the 0 in
    // `address` with the real number.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the socket already listens: a throw above leaves no thread to join, and a
    // client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // The flag is atomic, yet it is set under the mutex: otherwise serve_one() could find it
        // false, miss the notification before it falls asleep, and leave join() waiting for good.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    thread_.join();
    ::close(listener_);
}

std::string LoopbackHttpServer::origin() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackHttpServer::answer(std::string raw) {
    const std::lock_guard lock(mutex_);
    answer_ = std::move(raw);
}

std::string LoopbackHttpServer::response(int status, std::string_view body,
                                         std::string_view extra_headers) {
    // `extra_headers` goes in just before the blank line, so each header in it must bring its own
    // line end, as in "Location: /next\r\n". Without that the head would have no blank line where
    // the body starts.
    return "HTTP/1.0 " + std::to_string(status) + " " + std::string(reason(status)) +
           "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n" + std::string(extra_headers) + "\r\n" + std::string(body);
}

void LoopbackHttpServer::hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
}

void LoopbackHttpServer::release() {
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    released_.notify_all();
}

void LoopbackHttpServer::never_answer() {
    const std::lock_guard lock(mutex_);
    silent_ = true;
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackHttpServer::serve() {
    while (wait_readable(listener_, stopping_)) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serve_one(connection);
        ::close(connection);
    }
}

void LoopbackHttpServer::serve_one(int connection) {
    std::string request;
    char buffer[4096];
    // The head may come in several pieces, so the search runs over all the text gathered so far. A
    // client that leaves before the blank line is not recorded.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!wait_readable(connection, stopping_))
            return;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }

    std::string raw;
    {
        std::unique_lock lock(mutex_);
        // The 4 keeps the blank line's "\r\n\r\n"; body bytes that came along in the same read are
        // cut off.
        requests_.push_back(request.substr(0, request.find("\r\n\r\n") + 4));
        // Set after the request is stored, so a test that sees waiting() turn true finds that
        // request in requests().
        waiting_ = true;
        // Waiting gives up the mutex, so the test can still call answer() or release(). The answer
        // is copied afterwards, which lets a test choose it while the request is held.
        released_.wait(lock, [this] { return stopping_ || !held_; });
        raw = answer_;
        if (silent_) {
            // Unlocked before the long wait, or the test's calls and the destructor would block on
            // the mutex until the client left.
            lock.unlock();
            // Silent until the client gives up and closes its end.
            while (wait_readable(connection, stopping_) &&
                   ::recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
            waiting_ = false;
            return;
        }
    }
    waiting_ = false;
    std::size_t sent = 0;
    while (sent < raw.size()) {
        // send may take just part of the bytes, hence the offset. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the test program.
        const ssize_t put = ::send(connection, raw.data() + sent, raw.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;  // the client stopped reading
        sent += static_cast<std::size_t>(put);
    }
    ::shutdown(connection, SHUT_WR);
    // Let the client read to the end before the connection closes.
    while (wait_readable(connection, stopping_) &&
           ::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
}

}  // namespace plexor::test_support
