#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "live/hand_off.h"
#include "live/modbus_client.h"
#include "live/poller.h"

namespace plexor::live {

// The poller on a worker thread of its own, over a real clock (the time
// from the runner's start). Its updates are handed to the consumer through
// a queue, so a consumer such as a window's event loop never waits for the
// network: `on_update`, called on the worker thread whenever the queue
// turns non-empty, is where it asks to be woken (a queued signal, say).
class PollRunner {
  public:
    PollRunner(std::unique_ptr<ModbusClient> client, PollInput input, PollSettings settings = {},
               std::function<void()> on_update = {});
    // Ends the worker after the request under way, which may wait up to its
    // response time-out, and closes the connection.
    ~PollRunner();
    PollRunner(const PollRunner&) = delete;
    PollRunner& operator=(const PollRunner&) = delete;

    void set_input(PollInput input);
    void set_period(LiveTime period);
    // Queues a write; its result comes in an update with the tag returned.
    WriteTag write(WriteRequest request);

    std::vector<PollUpdate> take_updates() { return updates_.take_all(); }
    // The time the updates' states are stamped with.
    LiveTime now() const { return clock(); }
    // Waits up to `wait` until an update can be taken.
    bool wait_for_update(std::chrono::milliseconds wait) { return updates_.wait(wait); }

  private:
    void run();
    LiveTime clock() const;

    std::unique_ptr<ModbusClient> client_;
    Poller poller_;  // the worker's only
    std::function<void()> on_update_;
    std::chrono::steady_clock::time_point start_;
    HandOff<PollUpdate> updates_;

    // What the consumer asked for, taken by the worker between operations.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::optional<PollInput> new_input_;
    std::optional<LiveTime> new_period_;
    std::vector<std::pair<WriteTag, WriteRequest>> new_writes_;
    WriteTag last_tag_ = 0;

    std::thread worker_;
};

}  // namespace plexor::live
