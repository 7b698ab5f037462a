#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "live/poller.h"

namespace plexor::live {

struct Sample {
    LiveTime at{0};
    std::uint16_t value = 0;

    friend bool operator==(const Sample&, const Sample&) = default;
};

// The values each register had over the last `span`, as the changes that
// came: what a plot draws as steps. A register that changes faster than
// `most` values per span keeps its latest ones.
class ValueHistory {
  public:
    explicit ValueHistory(LiveTime span = LiveTime{120000}, std::size_t most = 4096)
        : span_(span), most_(most) {}

    // A value read at `at`; a value equal to the last one adds nothing.
    void record(std::uint16_t address, LiveTime at, std::uint16_t value);
    // The changes within the span before `now`, led by the value that held
    // at its start (stamped with that start) when one is known.
    std::vector<Sample> samples(std::uint16_t address, LiveTime now) const;
    LiveTime span() const { return span_; }
    void clear() { values_.clear(); }

  private:
    LiveTime span_;
    std::size_t most_;
    std::unordered_map<std::uint16_t, std::deque<Sample>> values_;
};

}  // namespace plexor::live
