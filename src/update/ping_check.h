#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/clock.h"
#include "platform/echo_client.h"

namespace plexor::update {

// The reachability check's timing.
inline constexpr int kEchoTimeoutMs = 400;           // one request waits this long for its reply
inline constexpr int kPingPauseMs = 10;              // pause after each request, events processed
inline constexpr std::int64_t kPingLimitMs = 10000;  // no new request after this long
inline constexpr int kPingSuccessesNeeded = 2;

enum class PingOutcome {
    Found,      // the last request was answered
    NotFound,   // it was not
    SendError,  // a request could not be sent, or the text is no address
};

// Checks whether the device at `address_text` (the four address fields
// joined with ".") answers: one echo request after the other, each carrying
// the text, with a short pause after each one in which `let_ui_run` keeps the
// windows painted, until two requests were answered or more than ten seconds
// have passed. Only the last request decides, so a device that stopped
// answering is not found. A text that Valid_IP refuses is not sent at all.
PingOutcome Ping_Device(platform::EchoClient& client, platform::Clock& clock,
                        std::string_view address_text, const std::function<void()>& let_ui_run);

}  // namespace plexor::update
