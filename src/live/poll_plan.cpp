/*
 * Turns a set of register addresses into the list of Modbus reads for one poll: the overload that
 * takes a PollInput gathers the addresses, the other sorts them, drops repeats and joins
 * neighbours in a single pass.
 */
#include "live/poll_plan.h"

#include <algorithm>

namespace plexor::live {

std::vector<ReadRequest> plan_reads(const PollInput& input,
                                    const std::vector<std::uint16_t>& alone) {
    std::vector<std::uint16_t> addresses;
    addresses.reserve(input.registers.size() + input.header.size());
    for (const LiveRegister& row : input.registers) {
        if (row.visible)
            addresses.push_back(row.address);
    }
    addresses.insert(addresses.end(), input.header.begin(), input.header.end());
    return plan_reads(std::move(addresses), alone);
}

void sort_unique(std::vector<std::uint16_t>& addresses) {
    // Only what follows the ascending run at the front is sorted and then merged in: 3, 5, 9, 4
    // sorts just the 4. Equal addresses end up side by side, as std::unique needs.
    const auto sorted_end = std::is_sorted_until(addresses.begin(), addresses.end());
    std::sort(sorted_end, addresses.end());
    std::inplace_merge(addresses.begin(), sorted_end, addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
}

std::vector<ReadRequest> plan_reads(std::vector<std::uint16_t> addresses,
                                    const std::vector<std::uint16_t>& alone) {
    sort_unique(addresses);
    const auto by_itself = [&alone](std::uint16_t address) {
        return std::binary_search(alone.begin(), alone.end(), address);
    };
    std::vector<ReadRequest> reads;
    bool last_alone = false;
    for (const std::uint16_t address : addresses) {
        const bool this_alone = by_itself(address);
        // A register read alone neither joins the read before it nor lets the next one join its
        // own: 10 to 13 with 11 alone gives reads of 10, of 11 and of 12 to 13.
        if (!reads.empty() && !this_alone && !last_alone) {
            ReadRequest& last = reads.back();
            if (last.address + last.count == address && last.count < kMaxReadCount) {
                ++last.count;
                continue;
            }
        }
        reads.push_back(ReadRequest{address, 1});
        last_alone = this_alone;
    }
    return reads;
}

}  // namespace plexor::live
