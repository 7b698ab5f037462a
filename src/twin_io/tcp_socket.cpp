/*
 * Opens listening TCP sockets, accepts connections on them and splits HOST:PORT texts. Errors come
 * back as values: a message in the variant, or an empty Fd from accept_tcp. Each descriptor is
 * held by an Fd from the moment it is made, so an early return or continue closes it. Listening
 * and accepted sockets are both non-blocking and closed on exec.
 */
#include "twin_io/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <memory>

namespace plexor::twin_io {

// A moved-from or released Fd holds -1, so a descriptor is not closed twice.
Fd::~Fd() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The descriptor held so far is closed before the new one is taken over. Without the
// self-assignment test, the object would close the descriptor it is meant to keep.
Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

bool set_non_blocking(int fd) {
    // The flags are read first because F_SETFL replaces the whole set; writing O_NONBLOCK alone
    // would drop the others.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Only differences between two readings mean anything, and changes to the wall clock do not affect
// them.
std::int64_t steady_micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::variant<Listener, std::string> listen_tcp(const std::string& address, std::uint16_t port) {
    const std::string where = address + ":" + std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // getaddrinfo reports through its own return code, so the text comes from gai_strerror and not
    // from strerror.
    if (const int rc = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found); rc != 0)
        return where + ": " + ::gai_strerror(rc);
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, &::freeaddrinfo);

    // A name can resolve to several addresses. The first one that can be bound and listened on
    // wins; if none can, the message gives the failure of the last one tried.
    int last_error = 0;
    for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
        Fd fd(::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol));
        if (!fd) {
            last_error = errno;
            continue;
        }
        // Lets the port be bound again after a restart while old connections still linger in
        // TIME_WAIT.
        const int on = 1;
        ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The kernel's longest queue of connections not yet accepted: a
        // burst of clients beyond a short one waits a second for a SYN again.
        if (::bind(fd.get(), at->ai_addr, at->ai_addrlen) != 0 ||
            ::listen(fd.get(), SOMAXCONN) != 0 || !set_non_blocking(fd.get())) {
            // Saved before continue destroys fd, since the close there may change errno.
            last_error = errno;
            continue;
        }
        // Asks the socket itself for its port, because with port 0 the system picks one.
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&bound), &length);
        Listener listener;
        listener.port = ntohs(bound.ss_family == AF_INET6
                                  ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                  : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        listener.fd = std::move(fd);
        return listener;
    }
    std::string reason = where + ": " + std::strerror(last_error);
    if (last_error == EACCES && port < 1024)
        reason += " (ports below 1024 need privileges; try --port 1502)";
    else if (last_error == EADDRINUSE)
        reason += " (another program listens there)";
    else if (last_error == EADDRNOTAVAIL)
        reason += " (no interface of this computer has that address)";
    return reason;
}

Fd accept_tcp(int listener, std::string* peer) {
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    // accept4 sets both flags as the socket is made, so there is no moment at which a child
    // process could inherit it.
    Fd fd(::accept4(listener, reinterpret_cast<sockaddr*>(&from), &length,
                    SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd)
        return fd;
    // Sends small writes at once instead of holding them back to be merged.
    const int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (peer != nullptr) {
        // Long enough for either address family; the "?" remains if the address cannot be turned
        // into text.
        char host[INET6_ADDRSTRLEN] = "?";
        std::uint16_t port = 0;
        if (from.ss_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&from);
            ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
            port = ntohs(in6->sin6_port);
        } else {
            const auto* in4 = reinterpret_cast<const sockaddr_in*>(&from);
            ::inet_ntop(AF_INET, &in4->sin_addr, host, sizeof host);
            port = ntohs(in4->sin_port);
        }
        *peer = std::string(host) + ":" + std::to_string(port);
    }
    return fd;
}

std::variant<HostPort, std::string> parse_host_port(std::string_view text) {
    // Splitting at the last colon leaves those of an IPv6 address alone: "[::1]:502" gives host
    // "::1" and port 502.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return "'" + std::string(text) + "' is not HOST:PORT";
    const std::string_view digits = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "502x" fails because parsing stops at the x, 70000 fails the range test, and a number too
    // large for unsigned comes back as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > 65535)
        return "'" + std::string(digits) + "' is not a port number (0 to 65535)";
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return HostPort{std::string(host), static_cast<std::uint16_t>(value)};
}

}  // namespace plexor::twin_io
