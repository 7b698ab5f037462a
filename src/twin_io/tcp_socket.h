#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace plexor::twin_io {

// A file descriptor closed with its owner.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// A listening TCP socket, not blocking.
struct Listener {
    Fd fd;
    std::uint16_t port = 0;  // the bound port: the one asked for, or the one given for 0
};

// Listens on `address` (a numeric IPv4 or IPv6 address, or a host name) and
// `port` (0: any free port). The error says why, in words for the user
// ("127.0.0.1:502: Permission denied (ports below 1024 need privileges)").
std::variant<Listener, std::string> listen_tcp(const std::string& address, std::uint16_t port);

// The next waiting connection, not blocking, with TCP_NODELAY set; an empty Fd
// when none is waiting. `peer` gets "127.0.0.1:50312".
Fd accept_tcp(int listener, std::string* peer = nullptr);

// "HOST:PORT" split; the error says what is wrong.
struct HostPort {
    std::string host;
    std::uint16_t port = 0;
};
std::variant<HostPort, std::string> parse_host_port(std::string_view text);

bool set_non_blocking(int fd);

// The steady clock in microseconds, for time-outs.
std::int64_t steady_micros();

}  // namespace plexor::twin_io
