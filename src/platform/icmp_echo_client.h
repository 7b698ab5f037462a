#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/echo_client.h"

namespace plexor::platform {

// An echo request is this long, header included; the data sent is padded
// with zero bytes or cut to fit.
inline constexpr std::size_t kEchoPacketBytes = 1024;

// The ways to send an echo request, from the least privileged.
enum class EchoMethod {
    Datagram,     // an unprivileged ICMP socket, where the system's ping group allows it
    Raw,          // a raw socket, for a user with the right to open one
    PingProgram,  // the system's ping program, for one echo
};

struct IcmpEchoOptions {
    // Tried in this order; a method the system does not allow passes on to
    // the next one.
    std::vector<EchoMethod> methods{EchoMethod::Datagram, EchoMethod::Raw, EchoMethod::PingProgram};
    // The ping program, looked up on PATH when it holds no "/".
    std::string ping_program = "ping";
};

// IPv4 echo requests. The address must be dotted decimal: it is never looked
// up by name, and it reaches the ping program only in that form.
class IcmpEchoClient final : public EchoClient {
  public:
    explicit IcmpEchoClient(IcmpEchoOptions options = {});
    EchoResult echo(const std::string& address, std::string_view data, int timeout_ms) override;

    // The method the last request went out by; nothing when none was sent.
    std::optional<EchoMethod> last_method() const { return last_method_; }

  private:
    IcmpEchoOptions options_;
    std::uint16_t identifier_;
    std::uint16_t sequence_ = 0;
    std::optional<EchoMethod> last_method_;
};

// Whether this system lets the program open the socket of `method`.
bool icmp_socket_allowed(EchoMethod method);

}  // namespace plexor::platform
