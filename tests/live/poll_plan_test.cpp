/*
 * Tests how a set of register addresses is cut into the fewest reads the rules allow. Each plan is
 * turned into a short text of address and count, so that a whole case fits on one line. The second
 * test starts from a poll input, where visible rows and header registers are merged before the
 * cutting.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "live/poll_plan.h"

namespace plexor::live {
namespace {

// "10+3 20+1": the reads of a plan.
std::string text(const std::vector<ReadRequest>& reads) {
    std::string out;
    for (const ReadRequest& read : reads)
        out += (out.empty() ? "" : " ") + std::to_string(read.address) + "+" +
               std::to_string(read.count);
    return out;
}

std::vector<std::uint16_t> run(int first, int count) {
    std::vector<std::uint16_t> addresses(static_cast<std::size_t>(count));
    std::iota(addresses.begin(), addresses.end(), static_cast<std::uint16_t>(first));
    return addresses;
}

TEST(PlanReads, BatchesConsecutiveRegistersSortedOnceEachAtMost125) {
    struct Case {
        std::vector<std::uint16_t> addresses;
        const char* reads;
        std::vector<std::uint16_t> alone = {};
    };
    // A run is cut every 125 registers from its start: 100 to 225 gives 100+125 and 225+1.
    // Addresses do not wrap, so 65535 and 0 stay apart.
    const Case cases[] = {
        {{}, ""},
        {{7}, "7+1"},
        {{12, 10, 11, 10, 12}, "10+3"},
        {{30, 1, 2, 3, 5}, "1+3 5+1 30+1"},
        {run(100, 125), "100+125"},
        {run(100, 126), "100+125 225+1"},
        {run(0, 251), "0+125 125+125 250+1"},
        {{65535, 65534, 0}, "0+1 65534+2"},
        {run(65411, 125), "65411+125"},
        // Registers read by themselves join no neighbour.
        {run(10, 5), "10+1 11+1 12+3", {10, 11}},
        {run(10, 5), "10+2 12+1 13+2", {12}},
        {run(10, 3), "10+3", {40}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(plan_reads(c.addresses, c.alone)), c.reads) << c.reads;
    }
}

TEST(PlanReads, ReadsTheVisibleRegistersAndTheHeaderAlways) {
    PollInput input;
    input.registers = {{20, true, true}, {21, false, false}, {22, false, true}, {40, false, true}};
    // Register 21 is hidden in the table but wanted by the header, so it joins 20 and 22 into one
    // read.
    input.header = {1, 2, 3, 21};
    EXPECT_EQ(text(plan_reads(input)), "1+3 20+3 40+1");

    input.registers[3].visible = false;
    input.header = {};
    EXPECT_EQ(text(plan_reads(input)), "20+1 22+1");
}

}  // namespace
}  // namespace plexor::live
