#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace plexor::live {

// Values handed from one thread to another: the producer pushes, the
// consumer takes all that came at once and never waits on the producer's
// work, only on the moment the list is swapped.
template <class T>
class HandOff {
  public:
    // True when the list was empty: the consumer has not been told yet.
    bool push(T value) {
        std::lock_guard lock(mutex_);
        const bool first = items_.empty();
        items_.push_back(std::move(value));
        if (first)
            arrived_.notify_all();
        return first;
    }

    std::vector<T> take_all() {
        std::vector<T> taken;
        std::lock_guard lock(mutex_);
        taken.swap(items_);
        return taken;
    }

    // Waits up to `wait` for something to take: false when nothing came.
    bool wait(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, wait, [this] { return !items_.empty(); });
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<T> items_;
};

}  // namespace plexor::live
