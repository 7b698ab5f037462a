/*
 * Tests the polling thread from the consumer's side, with real time and a fake server. The
 * consumer waits for an update, takes what has gathered and looks through it until a condition
 * holds. Writes return a tag at once, and their results arrive later among the updates under that
 * tag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "fake_modbus_client.h"
#include "live/poll_runner.h"

namespace plexor::live {
namespace {

using testing::FakeModbusClient;
using namespace std::chrono_literals;

// Takes the runner's updates until `done` holds of one, for up to 5 s.
bool take_until(PollRunner& runner, const std::function<bool(const PollUpdate&)>& done) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
        runner.wait_for_update(100ms);
        for (const PollUpdate& update : runner.take_updates()) {
            // Updates left in the batch are dropped here, so a later call sees only newer ones.
            if (done(update))
                return true;
        }
    }
    return false;
}

TEST(PollRunner, PollsOnItsThreadAndHandsValuesAndWriteResultsToTheConsumer) {
    auto owned = std::make_unique<FakeModbusClient>();
    // Ownership moves into the runner below; this reference still reaches the fake while the
    // runner keeps it.
    FakeModbusClient& server = *owned;
    {
        std::lock_guard lock(server.mutex);
        server.registers[20] = 11;
    }
    // Atomic because the callback can run on the polling thread, and declared before the runner so
    // that it outlives it.
    std::atomic<int> wakes = 0;
    PollInput input;
    input.registers = {{20, true, true}};
    PollSettings settings;
    settings.period = 20ms;
    PollRunner runner(std::move(owned), input, settings, [&wakes] { ++wakes; });

    EXPECT_TRUE(take_until(runner, [](const PollUpdate& update) {
        return !update.registers.empty() && update.registers[0].state.value == 11;
    }));
    const WriteTag tag = runner.write({20, {12}});
    const WriteTag refused = runner.write({21, {1}});
    // The write result and the new value may come in different updates, so this is remembered
    // across calls.
    bool written = false;
    EXPECT_TRUE(take_until(runner, [&](const PollUpdate& update) {
        for (const WriteResult& write : update.writes) {
            if (write.tag == tag)
                written = write.outcome == Outcome::Ok;
            if (write.tag == refused) {
                EXPECT_EQ(write.refusal, WriteRefusal::NotReadWrite);
            }
        }
        return written && !update.registers.empty() && update.registers[0].state.value == 12;
    }));
    EXPECT_TRUE(written);
    EXPECT_GT(wakes.load(), 0);
}

TEST(PollRunner, EndsPromptlyWhileWaitingToReconnect) {
    auto server = std::make_unique<FakeModbusClient>();
    server->refuse_connect = true;
    PollSettings settings;
    // Far longer than the 5 s allowed below, so a destructor that sat out the wait would fail the
    // test.
    settings.first_retry = 60s;
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner block destroys the runner before the time is measured.
        PollRunner runner(std::move(server), PollInput{}, settings);
        EXPECT_TRUE(take_until(runner, [](const PollUpdate& update) {
            return update.link && update.link->state == LinkState::Disconnected;
        }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace plexor::live
