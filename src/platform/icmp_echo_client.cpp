/*
 * Sends one IPv4 echo request and says whether a reply came, through an ICMP socket or the ping
 * program. echo() checks the address, then walks the configured methods in order: a socket the
 * system refuses gives way to the next method, while the first usable one decides the result, with
 * no second attempt. Both socket kinds share one routine that builds the packet, sends it and
 * filters what arrives until a deadline; the program route judges by exit status alone. A sequence
 * number that advances with each request ties a reply to it.
 */
#include "platform/icmp_echo_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace plexor::platform {

namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::uint8_t kEchoRequest = 8;
constexpr std::uint8_t kEchoReply = 0;

using SteadyClock = std::chrono::steady_clock;

// Closes the socket however the echo ends.
class Socket {
  public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Copying is barred because two owners would close the same descriptor, and by the second
    // close the number might belong to another file.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

int open_socket(EchoMethod method) {
    const int type = method == EchoMethod::Datagram ? SOCK_DGRAM : SOCK_RAW;
    // Close-on-exec keeps the descriptor out of programs this process starts. On failure the
    // result is negative and errno holds the reason, which echo() reads.
    return ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// The system refuses this kind of socket to us, as opposed to failing.
bool not_allowed(int error) {
    // Only these errors let echo() move on to the next method; another one, such as running out of
    // descriptors, ends the request as a send error.
    return error == EACCES || error == EPERM || error == EPROTONOSUPPORT || error == EAFNOSUPPORT ||
           error == ESOCKTNOSUPPORT;
}

// The Internet checksum: the inverted ones' complement sum of big-endian 16-bit words. The bytes
// 08 00 00 00 12 34 00 01 sum to 0x1A35, so the result is 0xE5CA.
std::uint16_t checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        sum += static_cast<std::uint32_t>(bytes[i] << 8 | bytes[i + 1]);
    }
    if (bytes.size() % 2 != 0) {
        sum += static_cast<std::uint32_t>(bytes.back() << 8);
    }
    // Carries above 16 bits are added back in. It takes a loop because a fold can carry again:
    // 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16 != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> echo_request(std::uint16_t identifier, std::uint16_t sequence,
                                       std::string_view data) {
    std::vector<std::uint8_t> packet(kEchoPacketBytes, 0);
    packet[0] = kEchoRequest;
    packet[4] = static_cast<std::uint8_t>(identifier >> 8);
    packet[5] = static_cast<std::uint8_t>(identifier);
    packet[6] = static_cast<std::uint8_t>(sequence >> 8);
    packet[7] = static_cast<std::uint8_t>(sequence);
    for (std::size_t i = 0; i < data.size() && kHeaderBytes + i < packet.size(); ++i) {
        packet[kHeaderBytes + i] = static_cast<std::uint8_t>(data[i]);
    }
    // The sum must come after every other byte is in place and while its own field, bytes 2 and 3,
    // is still zero.
    const std::uint16_t sum = checksum(packet);
    packet[2] = static_cast<std::uint8_t>(sum >> 8);
    packet[3] = static_cast<std::uint8_t>(sum);
    return packet;
}

int remaining_ms(SteadyClock::time_point deadline) {
    // The cast drops fractions, so less than a millisecond left gives 0 and poll() then only
    // looks, without waiting. A negative value must not get through, since poll() would wait
    // without end.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Sends one request on an open socket and waits for its reply. A raw socket
// sees every ICMP message of the machine with its IP header in front (on the
// loopback our own request too), so only the reply from `target` with our
// identifier and sequence counts; a datagram socket gets only the replies to
// its own identifier, which the system sets.
EchoResult socket_echo(int fd, bool raw, in_addr target, std::uint16_t identifier,
                       std::uint16_t sequence, std::string_view data, int timeout_ms) {
    const std::vector<std::uint8_t> packet = echo_request(identifier, sequence, data);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to) < 0) {
        return {EchoStatus::SendError, 0};
    }

    // The deadline is set once, so unrelated messages and interrupted waits do not lengthen the
    // total wait.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeout_ms);
    std::array<std::uint8_t, kEchoPacketBytes + 128> buffer{};
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A time-out (0) and a failed poll both end as no reply, since the request has already
        // gone out.
        if (ready <= 0) {
            return {EchoStatus::NoReply, 0};
        }
        sockaddr_in from{};
        socklen_t from_size = sizeof from;
        const ssize_t received = ::recvfrom(fd, buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr*>(&from), &from_size);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return {EchoStatus::NoReply, 0};
        }
        std::size_t at = 0;
        if (raw) {
            // The low half of the first byte is the IP header's length in 4-byte words: 0x45 gives
            // 5 * 4 = 20 bytes to skip.
            at = received > 0 ? static_cast<std::size_t>(buffer[0] & 0x0F) * 4 : 0;
        }
        const auto size = static_cast<std::size_t>(received);
        // The size test protects the reads of the eight ICMP header bytes below; a message that is
        // too short or from another host is passed over.
        if (size < at + kHeaderBytes || from.sin_addr.s_addr != target.s_addr) {
            continue;
        }
        const std::uint8_t* icmp = buffer.data() + at;
        const auto reply_identifier = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
        const auto reply_sequence = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
        if (icmp[0] != kEchoReply || reply_sequence != sequence ||
            (raw && reply_identifier != identifier)) {
            continue;
        }
        // The result counts data bytes only: 1044 bytes on a raw socket, less 20 and 8, give 1016,
        // as do 1024 bytes on a datagram socket less 8.
        return {EchoStatus::Reply, size - at - kHeaderBytes};
    }
}

// Runs the ping program for one echo: exit status 0 is a reply, 1 none; any
// other end (the program missing, no rights) means nothing could be sent. It
// gets the time-out and a little more for its own start, then is stopped.
EchoResult program_echo(const std::string& program, const std::string& address, int timeout_ms) {
    // ping adds its own 8-byte header to the size given with -s, so 1016 makes a packet as long as
    // the one the sockets send.
    std::vector<std::string> owned{program, "-n", "-q",
                                   "-c",    "1",  "-W",
                                   "1",     "-s", std::to_string(kEchoPacketBytes - kHeaderBytes),
                                   address};
    // These pointers lead into the strings of `owned`, which must stay unchanged and alive until
    // the spawn call returns.
    std::vector<char*> argv;
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (spawned != 0) {
        return {EchoStatus::SendError, 0};
    }

    constexpr int kStartAllowanceMs = 300;
    const auto deadline =
        SteadyClock::now() + std::chrono::milliseconds(timeout_ms + kStartAllowanceMs);
    int status = 0;
    for (;;) {
        // The child is asked about before the clock, so one that ended during the last sleep still
        // counts by its exit status.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            return {EchoStatus::SendError, 0};
        }
        // With a time-out of 1000 ms the child is stopped after about 1300 ms.
        if (SteadyClock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            // The killed child must still be waited for, or it would stay behind as a zombie.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return {EchoStatus::NoReply, 0};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {EchoStatus::Reply, kEchoPacketBytes - kHeaderBytes};
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) {
        return {EchoStatus::NoReply, 0};
    }
    return {EchoStatus::SendError, 0};
}

}  // namespace

// The identifier is the low 16 bits of the process number: 70000 becomes 4464.
IcmpEchoClient::IcmpEchoClient(IcmpEchoOptions options)
    : options_(std::move(options)), identifier_(static_cast<std::uint16_t>(::getpid())) {}

EchoResult IcmpEchoClient::echo(const std::string& address, std::string_view data, int timeout_ms) {
    // Cleared first, so that an early return does not leave the method of an earlier request
    // standing.
    last_method_.reset();
    in_addr target{};
    // Only dotted decimal passes, so the text handed to ping can be neither a host name nor an
    // option starting with "-".
    if (::inet_pton(AF_INET, address.c_str(), &target) != 1) {
        return {EchoStatus::SendError, 0};
    }
    // One number serves all methods tried in this call; it wraps from 65535 to 0.
    ++sequence_;
    for (const EchoMethod method : options_.methods) {
        if (method == EchoMethod::PingProgram) {
            last_method_ = method;
            return program_echo(options_.ping_program, address, timeout_ms);
        }
        const Socket socket(open_socket(method));
        if (socket.fd() < 0) {
            // errno is still that of socket() here, as wrapping the descriptor makes no system
            // call in between.
            if (not_allowed(errno)) {
                continue;
            }
            return {EchoStatus::SendError, 0};
        }
        last_method_ = method;
        return socket_echo(socket.fd(), method == EchoMethod::Raw, target, identifier_, sequence_,
                           data, timeout_ms);
    }
    // Reached when the list of methods is empty or the system refused each socket in it and no
    // ping program was listed.
    return {EchoStatus::SendError, 0};
}

// Opens the socket and closes it again without sending anything. The ping program needs no socket
// of ours, so the answer for it is false.
bool icmp_socket_allowed(EchoMethod method) {
    if (method == EchoMethod::PingProgram) {
        return false;
    }
    const Socket socket(open_socket(method));
    return socket.fd() >= 0;
}

}  // namespace plexor::platform
