/*
 * Drives a Poller from one worker thread. Callers leave a new input, a period or writes under the
 * mutex and wake the worker, which passes them to the poller between operations. The worker then
 * takes the poller's next operation, runs it on the client with the mutex released and queues the
 * resulting update.
 */
#include "live/poll_runner.h"

namespace plexor::live {

// The thread starts in the initializer list, so worker_ has to stay the last member: run() may use
// the mutex, the queue and the start time at once.
PollRunner::PollRunner(std::unique_ptr<ModbusClient> client, PollInput input, PollSettings settings,
                       std::function<void()> on_update)
    : client_(std::move(client)),
      poller_(std::move(input), settings),
      on_update_(std::move(on_update)),
      start_(std::chrono::steady_clock::now()),
      worker_([this] { run(); }) {}

PollRunner::~PollRunner() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void PollRunner::set_input(PollInput input) {
    {
        std::lock_guard lock(mutex_);
        new_input_ = std::move(input);
    }
    wake_.notify_all();
}

void PollRunner::set_period(LiveTime period) {
    {
        std::lock_guard lock(mutex_);
        new_period_ = period;
    }
    wake_.notify_all();
}

WriteTag PollRunner::write(WriteRequest request) {
    WriteTag tag;
    {
        std::lock_guard lock(mutex_);
        // Tag and queue entry are made under one lock, so the tags rise in the order the writes
        // are queued.
        tag = ++last_tag_;
        new_writes_.emplace_back(tag, std::move(request));
    }
    wake_.notify_all();
    return tag;
}

LiveTime PollRunner::clock() const {
    return std::chrono::duration_cast<LiveTime>(std::chrono::steady_clock::now() - start_);
}

void PollRunner::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (stop_)
                    break;
                // The input goes in before the writes, so the writes are checked against the new
                // table.
                if (new_input_) {
                    poller_.set_input(std::move(*new_input_));
                    new_input_.reset();
                }
                if (new_period_) {
                    poller_.set_period(*new_period_);
                    new_period_.reset();
                }
                // A write refused at once has its result to hand out.
                const bool wrote = !new_writes_.empty();
                for (auto& [tag, request] : new_writes_)
                    poller_.queue_write(tag, std::move(request));
                new_writes_.clear();
                const std::optional<LiveTime> due = poller_.next_due();
                if (wrote || (due && *due <= clock()))
                    break;
                // Nothing is under way between operations, so a poller
                // always has a time it is next due.
                wake_.wait_until(lock, start_ + due.value_or(clock() + LiveTime{1000}));
            }
            if (stop_)
                break;
        }
        // The mutex is free from here on, so callers need not wait for a request that blocks until
        // its time-out.
        const std::optional<Operation> operation = poller_.next(clock());
        if (operation)
            poller_.finish(*operation, execute(*operation, *client_), clock());
        PollUpdate update = poller_.take_update();
        if (!update.empty() && updates_.push(std::move(update)) && on_update_)
            on_update_();
    }
    client_->close();
}

}  // namespace plexor::live
