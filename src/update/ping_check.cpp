#include "update/ping_check.h"

#include <string>

#include "update/valid_ip.h"

namespace plexor::update {

PingOutcome Ping_Device(platform::EchoClient& client, platform::Clock& clock,
                        std::string_view address_text, const std::function<void()>& let_ui_run) {
    const std::optional<IpParts> ip = Valid_IP(address_text);
    if (!ip) {
        return PingOutcome::SendError;
    }
    const std::string target = ip->dotted();

    const std::int64_t start = clock.now_ms();
    bool last_answered = false;
    int successes = 0;
    for (;;) {
        const platform::EchoResult result = client.echo(target, address_text, kEchoTimeoutMs);
        if (result.status == platform::EchoStatus::SendError) {
            return PingOutcome::SendError;
        }
        // A reply counts when it carried data back.
        last_answered = result.status == platform::EchoStatus::Reply && result.reply_bytes > 0;
        // The request has waited for its reply already; the pause only lets
        // the windows repaint between two requests.
        clock.sleep_ms(kPingPauseMs);
        if (let_ui_run) {
            let_ui_run();
        }
        if (last_answered) {
            ++successes;
        }
        if (successes >= kPingSuccessesNeeded || clock.now_ms() - start > kPingLimitMs) {
            break;
        }
    }
    return last_answered ? PingOutcome::Found : PingOutcome::NotFound;
}

}  // namespace plexor::update
