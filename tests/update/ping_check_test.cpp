// The reachability check, run against a fake echo client on a fake clock.
#include "update/ping_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace plexor::update {
namespace {

using platform::EchoResult;
using platform::EchoStatus;

// A clock that only moves when someone sleeps or waits on it.
class FakeClock final : public platform::Clock {
  public:
    std::int64_t now_ms() override { return now; }
    void sleep_ms(int milliseconds) override { now += milliseconds; }
    // Public so that FakeDevice can move it and the tests can read it. Elapsed time is now - 5000,
    // so a change of the start value has to be made in the checks too.
    std::int64_t now = 5000;
};

// A device whose answer to the n-th request (from 0) `answer` gives. A reply
// takes 1 ms, a missing one the whole time-out.
class FakeDevice final : public platform::EchoClient {
  public:
    // Keeps a reference to the clock, so the clock must outlive the device; the tests declare it
    // first.
    FakeDevice(FakeClock& clock, std::function<EchoResult(int)> answer)
        : clock_(clock), answer_(std::move(answer)) {}

    EchoResult echo(const std::string& address, std::string_view data, int timeout_ms) override {
        addresses.push_back(address);
        data_sent.emplace_back(data);
        // The old count is passed on, so the first request is number 0. Requests that fail to send
        // are counted as well.
        const EchoResult result = answer_(requests++);
        // A send error costs 1 ms just like a reply; only a missing reply uses up the time-out.
        clock_.now += result.status == EchoStatus::NoReply ? timeout_ms : 1;
        return result;
    }

    int requests = 0;
    std::vector<std::string> addresses;
    std::vector<std::string> data_sent;

  private:
    FakeClock& clock_;
    std::function<EchoResult(int)> answer_;
};

const EchoResult kReply{EchoStatus::Reply, 1016};
// Has the status of a reply but must not count as one: the table expects NotFound for it.
const EchoResult kEmptyReply{EchoStatus::Reply, 0};
const EchoResult kNoReply{EchoStatus::NoReply, 0};
const EchoResult kSendError{EchoStatus::SendError, 0};

TEST(PingDevice, Answers_OutcomeRequestsAndTime) {
    // Found comes with the second reply, and the two need not be consecutive. When every other
    // request is answered, 0 and 2 miss and 1 and 3 reply, so it takes 4 requests, and the two
    // misses account for the 800 to 900 ms. Without a second reply the check goes on for about 10
    // seconds.
    const struct {
        const char* name;
        std::function<EchoResult(int)> answer;
        PingOutcome outcome;
        int min_requests;
        int max_requests;
        std::int64_t min_ms;
        std::int64_t max_ms;
    } cases[] = {
        {"answers always", [](int) { return kReply; }, PingOutcome::Found, 2, 2, 0, 100},
        // Only the last answer counts: one early answer is not enough.
        {"answers the first only", [](int n) { return n == 0 ? kReply : kNoReply; },
         PingOutcome::NotFound, 20, 30, 10000, 10500},
        {"never answers", [](int) { return kNoReply; }, PingOutcome::NotFound, 20, 30, 10000,
         10500},
        {"answers every other", [](int n) { return n % 2 == 1 ? kReply : kNoReply; },
         PingOutcome::Found, 4, 4, 800, 900},
        {"replies without data", [](int) { return kEmptyReply; }, PingOutcome::NotFound, 20, 1000,
         10000, 10500},
        {"cannot send", [](int) { return kSendError; }, PingOutcome::SendError, 1, 1, 0, 10},
        {"cannot send after two misses", [](int n) { return n < 2 ? kNoReply : kSendError; },
         PingOutcome::SendError, 3, 3, 800, 900},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        FakeDevice device(clock, c.answer);
        int ui_turns = 0;

        const PingOutcome outcome =
            Ping_Device(device, clock, "192.168.2.205", [&] { ++ui_turns; });

        EXPECT_EQ(outcome, c.outcome);
        EXPECT_GE(device.requests, c.min_requests);
        EXPECT_LE(device.requests, c.max_requests);
        EXPECT_GE(clock.now - 5000, c.min_ms);
        EXPECT_LE(clock.now - 5000, c.max_ms);
        // The windows are painted after every request that was sent.
        const int sent =
            c.outcome == PingOutcome::SendError ? device.requests - 1 : device.requests;
        // The request that failed to send is counted by the device but gets no callback: two
        // misses and then an error make 3 requests and 2 turns.
        EXPECT_EQ(ui_turns, sent);
    }
}

TEST(PingDevice, TypedAddress_SentToItsValueCarryingTheText) {
    FakeClock clock;
    FakeDevice device(clock, [](int) { return kReply; });

    Ping_Device(device, clock, " 10 . 0 . 0x00 . 7", {});

    ASSERT_EQ(device.requests, 2);
    // The address is parsed part by part: blanks are dropped and 0x00 is read as 0. The data still
    // carries the text exactly as typed.
    EXPECT_EQ(device.addresses[0], "10.0.0.7");
    EXPECT_EQ(device.data_sent[0], " 10 . 0 . 0x00 . 7");
}

TEST(PingDevice, NoAddress_NothingSentAndSendError) {
    // Too few parts, too many, a part above 255, empty parts and a host name. The device would
    // answer each request, so the zero count shows that the text is refused before anything is
    // sent.
    for (const char* text : {"1.2.3", "1.2.3.4.5", "256.1.1.1", "...", "host.example"}) {
        SCOPED_TRACE(text);
        FakeClock clock;
        FakeDevice device(clock, [](int) { return kReply; });

        const PingOutcome outcome = Ping_Device(device, clock, text, {});

        EXPECT_EQ(outcome, PingOutcome::SendError);
        EXPECT_EQ(device.requests, 0);
    }
}

}  // namespace
}  // namespace plexor::update
