#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plexor::platform {

enum class EchoStatus {
    Reply,      // an echo reply came back in time
    NoReply,    // nothing came back in time
    SendError,  // no request could be sent at all
};

struct EchoResult {
    EchoStatus status = EchoStatus::SendError;
    std::size_t reply_bytes = 0;  // data bytes the reply carried
};

// Sends one IPv4 echo request and waits for its reply; fakes replace it in
// tests.
class EchoClient {
  public:
    virtual ~EchoClient() = default;
    // `address` is dotted decimal ("192.168.2.205"); `data` travels in the
    // request. Waits at most `timeout_ms` for the reply.
    virtual EchoResult echo(const std::string& address, std::string_view data, int timeout_ms) = 0;
};

}  // namespace plexor::platform
