#include "live/poll_plan.h"

#include <algorithm>

namespace plexor::live {

std::vector<ReadRequest> plan_reads(const PollInput& input) {
    std::vector<std::uint16_t> addresses;
    addresses.reserve(input.registers.size() + input.header.size());
    for (const LiveRegister& row : input.registers) {
        if (row.visible)
            addresses.push_back(row.address);
    }
    addresses.insert(addresses.end(), input.header.begin(), input.header.end());
    return plan_reads(std::move(addresses));
}

void sort_unique(std::vector<std::uint16_t>& addresses) {
    const auto sorted_end = std::is_sorted_until(addresses.begin(), addresses.end());
    std::sort(sorted_end, addresses.end());
    std::inplace_merge(addresses.begin(), sorted_end, addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
}

std::vector<ReadRequest> plan_reads(std::vector<std::uint16_t> addresses) {
    sort_unique(addresses);
    std::vector<ReadRequest> reads;
    for (const std::uint16_t address : addresses) {
        if (!reads.empty()) {
            ReadRequest& last = reads.back();
            if (last.address + last.count == address && last.count < kMaxReadCount) {
                ++last.count;
                continue;
            }
        }
        reads.push_back(ReadRequest{address, 1});
    }
    return reads;
}

}  // namespace plexor::live
