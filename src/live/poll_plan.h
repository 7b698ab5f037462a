#pragma once

#include <cstdint>
#include <vector>

#include "live/live_registers.h"

namespace plexor::live {

// The most registers one read (function 3) may ask for.
inline constexpr std::uint16_t kMaxReadCount = 125;

struct ReadRequest {
    std::uint16_t address = 0;
    std::uint16_t count = 1;

    friend bool operator==(const ReadRequest&, const ReadRequest&) = default;
};

// The reads of one poll: the visible registers and the header's, each once,
// ascending, consecutive registers together in reads of at most
// kMaxReadCount. A gap of even one register starts a new read: a register
// the configuration does not use may be refused by the device. The
// registers of `alone` (ascending) are read one by one: a read the device
// refused, so that its answers say which register it refuses.
std::vector<ReadRequest> plan_reads(const PollInput& input,
                                    const std::vector<std::uint16_t>& alone = {});

// The same from addresses in any order, repeats allowed.
std::vector<ReadRequest> plan_reads(std::vector<std::uint16_t> addresses,
                                    const std::vector<std::uint16_t>& alone = {});

// Sorts ascending and drops repeats; cheap on what the table hands in, its
// registers in order followed by a few of the header's.
void sort_unique(std::vector<std::uint16_t>& addresses);

}  // namespace plexor::live
