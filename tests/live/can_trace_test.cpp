/*
 * Checks the two steps of a CAN trace: SocketcandClient turns the text of a socketcand server into
 * frames, and decode_frame reads the CANopen meaning of a frame from its identifier and bytes. The
 * client test keeps one client through the whole exchange, since each answer depends on what was
 * fed before. The decoding tests build their frames directly, so they do not depend on the text
 * parser.
 */
#include "live/can_trace.h"

#include <gtest/gtest.h>

namespace plexor::live {
namespace {

// The length follows from the bytes passed, and a classic CAN frame has room for eight at most. A
// remote frame may be built without bytes.
TracedFrame frame(std::uint32_t id, std::vector<std::uint8_t> bytes, bool remote = false) {
    TracedFrame f;
    f.id = id;
    f.remote = remote;
    f.length = static_cast<std::uint8_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        f.data[i] = bytes[i];
    return f;
}

TEST(SocketcandClient, OpensTheBusAsksForRawModeThenHandsOutFrames) {
    SocketcandClient client;
    EXPECT_EQ(client.feed("< hi >").send, "< open can0 >");
    // Answers may come split anywhere.
    EXPECT_EQ(client.feed("< o").send, "");
    // The half message of the previous call was kept and is completed here, which is why the next
    // request goes out only now.
    EXPECT_EQ(client.feed("k >").send, "< rawmode >");
    // Asking for raw mode is not enough; the client counts as raw once the server has confirmed
    // with a second ok.
    EXPECT_FALSE(client.raw());
    EXPECT_TRUE(client.feed("< ok >").frames.empty());
    EXPECT_TRUE(client.raw());

    // Five messages in one piece, with no separator between the closing and the next opening
    // bracket. The last has three hex digits, which cannot be split into whole bytes.
    const SocketcandClient::Output out = client.feed(
        "< frame 181 1718000000.123456 12345678 >< frame 80 1718000000.2 >"
        "< rtr 705 1718000000.3 1 >< frame 1ABCDEF0 1.0 01 >< frame 181 1.0 123 >");
    ASSERT_EQ(out.frames.size(), 4u) << "the odd number of hex digits is dropped";
    EXPECT_EQ(out.frames[0].id, 0x181u);
    // Eight hex digits make four bytes, taken from left to right: 0x12 first, 0x78 last.
    EXPECT_EQ(out.frames[0].length, 4);
    EXPECT_EQ(out.frames[0].data[0], 0x12);
    EXPECT_EQ(out.frames[0].data[3], 0x78);
    EXPECT_EQ(out.frames[0].time, "1718000000.123456");
    // A frame without a data field is valid and has length 0.
    EXPECT_EQ(out.frames[1].length, 0);
    EXPECT_TRUE(out.frames[2].remote);
    // A remote frame carries no data; the field after the time is its length, which the text form
    // shows as R1.
    EXPECT_EQ(out.frames[2].length, 1);
    EXPECT_EQ(out.frames[3].id, 0x1ABCDEF0u);
    EXPECT_EQ(frame_bytes_text(out.frames[0]), "181  12 34 56 78");
    EXPECT_EQ(frame_bytes_text(out.frames[2]), "705  R1");
    EXPECT_EQ(frame_bytes_text(out.frames[3]), "1ABCDEF0  01");

    EXPECT_EQ(client.feed("< error could not open bus >").error, "error could not open bus");
    // Text that opens a message and does not close it must end in an error at some point instead
    // of being collected without limit.
    EXPECT_FALSE(client.feed("<" + std::string(200, 'x')).error.empty());
}

// An 11-bit identifier holds the node in its low seven bits and the function above them: 0x4FF is
// 0x480 + 0x7F, the fourth transmit PDO of node 127. For NMT the expected number is the command
// byte and the node comes from the second byte.
TEST(DecodeFrame, EveryKindFromItsIdentifierAndBytes) {
    struct Case {
        TracedFrame frame;
        FrameKind kind;
        std::uint8_t node;
        std::uint8_t number;
    } cases[] = {
        {frame(0x000, {0x01, 0x00}), FrameKind::Nmt, 0, 1},
        {frame(0x000, {0x81, 0x05}), FrameKind::Nmt, 5, 0x81},
        {frame(0x080, {}), FrameKind::Sync, 0, 0},
        {frame(0x100, {1, 2, 3, 4, 5, 6}), FrameKind::Time, 0, 0},
        {frame(0x085, {0x00, 0x10, 0x01, 0, 0, 0, 0, 0}), FrameKind::Emergency, 5, 0},
        {frame(0x181, {1}), FrameKind::TransmitPdo, 1, 1},
        {frame(0x4FF, {1}), FrameKind::TransmitPdo, 0x7F, 4},
        {frame(0x201, {1}), FrameKind::ReceivePdo, 1, 1},
        {frame(0x505, {1}), FrameKind::ReceivePdo, 5, 4},
        {frame(0x602, {0x40, 0x00, 0x20, 0x01, 0, 0, 0, 0}), FrameKind::SdoRequest, 2, 0},
        {frame(0x582, {0x4B, 0x00, 0x20, 0x01, 0x34, 0x12, 0, 0}), FrameKind::SdoAnswer, 2, 0},
        {frame(0x705, {}, true), FrameKind::GuardRequest, 5, 0},
        {frame(0x705, {0x85}), FrameKind::ErrorControl, 5, 0},
        {frame(0x705, {0x00}), FrameKind::BootUp, 5, 0},
        {frame(0x700, {0x05}), FrameKind::Other, 0, 0},  // node 0 sends nothing of its own
        {frame(0x7E5, {0x00}), FrameKind::Other, 0x65, 0},  // LSS
        {frame(0x12345, {}), FrameKind::Other, 0, 0},       // extended identifier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(frame_bytes_text(c.frame));
        const DecodedFrame decoded = decode_frame(c.frame);
        EXPECT_EQ(decoded.kind, c.kind);
        // For the kind Other with node 0 in the table, node and number are left unchecked. The LSS
        // identifier is still checked, since 0x7E5 has 0x65 in its low seven bits.
        if (c.kind != FrameKind::Other || c.node != 0) {
            EXPECT_EQ(decoded.node, c.node);
            EXPECT_EQ(decoded.number, c.number);
        }
    }
}

TEST(DecodeFrame, SdoActionsObjectsAndAborts_EmergencyCode_GuardToggle) {
    // An SDO names its object in bytes 1 to 3, the index with its low byte first: 00 20 01 is
    // index 0x2000, sub 1.
    DecodedFrame d = decode_frame(frame(0x602, {0x40, 0x00, 0x20, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(d.action, SdoAction::Read);
    EXPECT_TRUE(d.has_index);
    EXPECT_EQ(d.index, 0x2000);
    EXPECT_EQ(d.sub, 1);
    d = decode_frame(frame(0x602, {0x2B, 0x00, 0x21, 0x02, 0x34, 0x12, 0, 0}));
    EXPECT_EQ(d.action, SdoAction::Write);
    EXPECT_EQ(d.index, 0x2100);
    d = decode_frame(frame(0x582, {0x60, 0x00, 0x21, 0x02, 0, 0, 0, 0}));
    EXPECT_EQ(d.action, SdoAction::Write) << "the download's answer";
    // The abort code fills the last four bytes, low byte first, so 00 00 02 06 reads as
    // 0x06020000.
    d = decode_frame(frame(0x582, {0x80, 0x00, 0x20, 0x01, 0x00, 0x00, 0x02, 0x06}));
    EXPECT_EQ(d.action, SdoAction::Abort);
    EXPECT_EQ(d.abort_code, 0x06020000u);
    // A segment has data where other requests name their object, so these bytes must not be taken
    // for an index.
    d = decode_frame(frame(0x602, {0x00, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(d.action, SdoAction::Segment);
    EXPECT_FALSE(d.has_index);
    d = decode_frame(frame(0x602, {0x40, 0x00}));
    EXPECT_FALSE(d.has_index) << "too short to name its object";

    // In an emergency, index takes the error code, 00 10 read as 0x1000, and sub takes the error
    // register that follows.
    d = decode_frame(frame(0x085, {0x00, 0x10, 0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.index, 0x1000);
    EXPECT_EQ(d.sub, 0x01);
    // One byte holds both parts: 0x85 is the toggle bit 0x80 plus state 5, while 0x7F is state 127
    // with the toggle clear.
    d = decode_frame(frame(0x705, {0x85}));
    EXPECT_EQ(d.sub, 5);
    EXPECT_TRUE(d.toggle);
    d = decode_frame(frame(0x705, {0x7F}));
    EXPECT_EQ(d.sub, 127);
    EXPECT_FALSE(d.toggle);
}

}  // namespace
}  // namespace plexor::live
