/*
 * Checks the NMT rules on plain values, without a running twin: which command numbers give a
 * transition, which frames carry a command for a node, and which state changes are reported. The
 * tests share nothing and can run in any order.
 */
#include <gtest/gtest.h>

#include "twin/nmt_service.h"

namespace plexor::twin {
namespace {

using Kind = nmt::Transition::Kind;

// 257 is 256 + 1, so it would pass for command 1 if the number were cut to eight bits. For numbers
// that are no command, the state column is not compared.
TEST(NmtService, Transition_OneRowForEachCommandAndNoneForOthers) {
    struct Case {
        std::uint32_t command;
        std::optional<Kind> kind;
        std::uint8_t state;
    };
    const Case cases[] = {
        {1, Kind::Enter, 5},
        {2, Kind::Enter, 4},
        {128, Kind::Enter, 127},
        {129, Kind::ResetNode, 0},
        {130, Kind::ResetCommunication, 0},
        {0, std::nullopt, 0},
        {3, std::nullopt, 0},
        {131, std::nullopt, 0},
        {257, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto transition = nmt::transition(c.command);
        EXPECT_EQ(transition.has_value(), c.kind.has_value()) << c.command;
        EXPECT_EQ(nmt::is_command(c.command), c.kind.has_value()) << c.command;
        // Both must hold a value before they are dereferenced; a mismatch has already been
        // reported above.
        if (transition && c.kind) {
            EXPECT_EQ(transition->kind, *c.kind) << c.command;
            EXPECT_EQ(transition->state, c.state) << c.command;
        }
    }
}

TEST(NmtService, CommandFor_TheNodeOrEveryNodeOnly) {
    CanFrame frame;
    frame.id = nmt::kCobId;
    frame.length = 2;
    // Command 1 for node 7; the copy with 0 in the second byte addresses all nodes, so node 8
    // accepts it as well.
    frame.data = {1, 7};
    CanFrame to_all = frame;
    to_all.data[1] = 0;
    CanFrame too_short = frame;
    too_short.length = 1;
    CanFrame remote = frame;
    remote.remote = true;

    EXPECT_EQ(nmt::command_for(frame, 7), 1);
    EXPECT_EQ(nmt::command_for(frame, 8), std::nullopt);
    EXPECT_EQ(nmt::command_for(to_all, 8), 1);
    EXPECT_EQ(nmt::command_for(too_short, 7), std::nullopt);
    EXPECT_EQ(nmt::command_for(remote, 7), std::nullopt);
}

TEST(NmtService, Enter_SaysWhenOperationalIsEnteredOrLeft) {
    nmt::NmtState state{127};

    // From 127, entering 5 reports a change and repeating it does not. Going from 5 to 4 leaves 5
    // and reports again, while 4 to 127 does not touch it.
    EXPECT_TRUE(state.enter(5));
    EXPECT_FALSE(state.enter(5));
    EXPECT_TRUE(state.enter(4));
    EXPECT_FALSE(state.enter(127));
}

}  // namespace
}  // namespace plexor::twin
