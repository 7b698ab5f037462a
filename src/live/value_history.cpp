/*
 * Stores each register's value changes in time order and trims them as new ones arrive, so a query
 * walks one register's samples and rebuilds the value at the window's start.
 */
#include "live/value_history.h"

namespace plexor::live {

void ValueHistory::record(std::uint16_t address, LiveTime at, std::uint16_t value) {
    std::deque<Sample>& values = values_[address];
    if (!values.empty() && values.back().value == value)
        return;
    values.push_back(Sample{at, value});
    // Keep one change from before the span: the value at its start.
    while (values.size() > 1 && values[1].at <= at - span_)
        values.pop_front();
    while (values.size() > most_)
        values.pop_front();
}

std::vector<Sample> ValueHistory::samples(std::uint16_t address, LiveTime now) const {
    std::vector<Sample> out;
    const auto found = values_.find(address);
    if (found == values_.end())
        return out;
    const LiveTime start = now - span_;
    const std::deque<Sample>& values = found->second;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].at >= start) {
            // The value that held when the window opened leads the result. With a span of 120000,
            // now at 200000 and changes at 50000 and 90000, it starts at 80000 with the value from
            // 50000.
            if (out.empty() && i > 0)
                out.push_back(Sample{start, values[i - 1].value});
            out.push_back(values[i]);
        }
    }
    if (out.empty() && !values.empty())
        out.push_back(Sample{start, values.back().value});
    return out;
}

}  // namespace plexor::live
