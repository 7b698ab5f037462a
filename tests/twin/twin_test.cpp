/*
 * Checks the twin from both of its sides: Modbus requests with their replies, and CAN frames with
 * their exact bytes, order and times. A test or its fixture fills the configuration tables first,
 * since start() builds the twin from them, and then steps the simulated clock. Many tests empty
 * the frame list before the step they look at, because start-up frames and earlier traffic would
 * otherwise stand in the comparison. Times are often checked just before and at a limit, so that a
 * shift of one microsecond shows.
 */
#include "twin_fixture.h"

namespace plexor::twin {
namespace {

using testing::exception;
using testing::frame;
using testing::ms;
using testing::registers;
using testing::text;
using testing::TwinTest;
using Strings = std::vector<std::string>;

// Packs the byte numbers of a register's high and low half around the read-write bit, 0 meaning no
// byte: conf(2, true, 1) is 0x40 | 0x10 | 0x01 = 0x51, conf(0, false, 1) is 0x01. `hi` has three
// bits, so it goes up to 7, and `lo` must stay below 16 to leave the read-write bit alone.
constexpr std::uint8_t conf(std::uint8_t hi, bool read_write, std::uint8_t lo) {
    return static_cast<std::uint8_t>(hi << 5 | (read_write ? 0x10 : 0) | lo);
}

// ---- Modbus ------------------------------------------------------------------

class ModbusRequests : public TwinTest {
  protected:
    void SetUp() override {
        // Register 40 from a receive PDO (read-only), 41 from a transmit PDO.
        tables().RPDO_Table.append({0, 0x181, 2});
        tables().RPDO_Map_Table.append({40, 2, 1, 0, 0});
        tables().TPDO_Table.append({0, 0x201, 2, 0});
        // With this device type the rows of TPDO_Map_Table give the registers of a transmit PDO;
        // the test of device type 0 further down uses `tpdo_address_start` for it.
        config.device_type = DeviceType::DipSwitch;
        tables().TPDO_Map_Table.append({41, 2, 1, 0, 0});
        start();
    }
};

TEST_F(ModbusRequests, RefusedRequests_AnswerTheirExceptionAndWriteNothing) {
    struct Case {
        std::uint8_t function;
        std::uint16_t address;
        std::uint16_t count;
        std::vector<std::uint16_t> values;
        std::uint8_t exception;
    };
    // The rows for a bad function or count use addresses that are mapped, so nothing but the one
    // wrong thing can cause the exception. A read of 40 and 41 would be fine, which is why the row
    // for three registers fails at 42 alone.
    const Case cases[] = {
        {5, 41, 1, {1}, kIllegalFunction},
        {1, 40, 1, {}, kIllegalFunction},
        {3, 39, 1, {}, kIllegalDataAddress},         // no row maps it
        {4, 40, 3, {}, kIllegalDataAddress},         // 42 is not mapped
        {16, 40, 2, {7, 7}, kIllegalDataAddress},    // 40 is read-only
        {6, 40, 1, {7}, kIllegalDataAddress},        // so is a single write
        {3, 40, 0, {}, kIllegalDataValue},           // no register
        {3, 40, 126, {}, kIllegalDataValue},         // more than one frame holds
        {16, 41, 2, {1}, kIllegalDataValue},         // fewer values than registers
        {3, 65535, 2, {}, kIllegalDataAddress},      // past the last register
    };
    for (const Case& c : cases) {
        EXPECT_EQ(request(c.function, c.address, c.count, c.values), exception(c.exception))
            << "function " << int(c.function) << " at " << c.address;
    }
    // Register 41 is the writable one, and the refused write of 40 and 41 includes it. Its 0 shows
    // that a request is checked as a whole before a value is stored.
    EXPECT_EQ(value(41), 0);
}

TEST_F(ModbusRequests, ReadAndWrite_AnyUnitAndBothReadFunctions) {
    EXPECT_EQ(write(41, {0x1234}), registers({}));

    // Submitted directly, because the helper request() sends unit 1; here the units are 0 and 247.
    EXPECT_EQ(twin->submit({0, kReadInputRegisters, 41, 1, {}}, 1, now), registers({0x1234}));
    EXPECT_EQ(twin->submit({247, kReadHoldingRegisters, 40, 2, {}}, 2, now),
              registers({0, 0x1234}));
}

// ---- receive PDOs --------------------------------------------------------------

TEST_F(TwinTest, ReceivePdo_SetsItsRegistersInOperationalFromItsCobIdOnly) {
    // The last figure is the dimension, the least number of bytes a frame must bring.
    tables().RPDO_Table.append({0, 0x181, 4});
    tables().RPDO_Map_Table.append({40, 2, 1, 0, 0});  // bytes 2 and 1
    tables().RPDO_Map_Table.append({41, 0, 4, 0, 0});  // byte 4 low, high none
    start();
    const CanFrame pdo = frame(0x181, {0x11, 0x22, 0x33, 0x44});

    receive(pdo);  // pre-operational: not processed
    EXPECT_EQ(value(40), 0);
    EXPECT_TRUE(has_event("not OPERATIONAL"));

    nmt_start_all();
    // No row has the identifier 0x182, so this frame changes nothing although the gateway is now
    // OPERATIONAL.
    receive(frame(0x182, {0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(value(40), 0);
    // The bytes 1 and 2 that register 40 needs are there, but the frame is refused as a whole.
    receive(frame(0x181, {0x11, 0x22, 0x33}));  // shorter than its dimension
    EXPECT_EQ(value(40), 0);
    EXPECT_TRUE(has_event("of 3 byte(s) ignored: its dimension is 4"));

    receive(pdo);
    // Byte 2 (0x22) is the high half and byte 1 (0x11) the low half: 0x2211. Register 41 has no
    // high byte, so that half stays 0.
    EXPECT_EQ(value(40), 0x2211);
    EXPECT_EQ(value(41), 0x0044);
}

// ---- SDO client ----------------------------------------------------------------

class SdoClient : public TwinTest {
  protected:
    void SetUp() override {
        parameters().SDO_Timeout = 1000;  // 100 ms
        // Node 2's 0x2000:1 (4 bytes) behind registers 10 (bytes 2, 1) and
        // 11 (bytes 4, 3); register 12 reads node 3's 0x2100:0 read-only.
        tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 4});
        // Both rows name the same object with its full size of 4, so one transfer serves both
        // registers: of 0x12345678, register 10 gets 0x5678 and register 11 gets 0x1234.
        tables().SDO_Client_Table.append({11, conf(4, true, 3), 2, 0x2000, 1, 4});
        tables().SDO_Client_Table.append({12, conf(0, false, 1), 3, 0x2100, 0, 1});
    }
};

TEST_F(SdoClient, Read_UploadsTheObjectOnceFromItsNode) {
    start();
    // Sets the value inside the simulated node, so the gateway has to fetch it over the bus to
    // know it.
    ASSERT_TRUE(command(SetObject{2, 0x2000, 1, 0x12345678}).ok);
    take_frames();

    EXPECT_EQ(read(10, 2), registers({0x5678, 0x1234}));

    // One upload for two registers; the value travels low byte first, 0x12345678 as 78 56 34 12.
    EXPECT_EQ(take_frames(), (Strings{"0x602 [40 00 20 01 00 00 00 00]",
                                      "0x582 [43 00 20 01 78 56 34 12]"}));
}

TEST_F(SdoClient, Write_DownloadsTheWholeObjectWithTheUnwrittenBytesAsRead) {
    start();
    ASSERT_TRUE(command(SetObject{2, 0x2000, 1, 0x12345678}).ok);
    take_frames();

    // Never read: uploaded first, then one download of all four bytes.
    EXPECT_EQ(write(10, {0xBEEF}), registers({}));
    // Only bytes 1 and 2 belong to register 10: 78 56 34 12 becomes EF BE 34 12. Without the
    // upload first, the upper two bytes would go out with a value the node never held.
    EXPECT_EQ(take_frames(), (Strings{"0x602 [40 00 20 01 00 00 00 00]",
                                      "0x582 [43 00 20 01 78 56 34 12]",
                                      "0x602 [23 00 20 01 EF BE 34 12]",
                                      "0x582 [60 00 20 01 00 00 00 00]"}));

    // Known now: both registers of the object in one download, no upload.
    EXPECT_EQ(write(10, {0x0102, 0x0304}), registers({}));
    EXPECT_EQ(take_frames(), (Strings{"0x602 [23 00 20 01 02 01 04 03]",
                                      "0x582 [60 00 20 01 00 00 00 00]"}));
    EXPECT_EQ(read(11), registers({0x0304}));
}

TEST_F(SdoClient, ReadOnlyRegister_RefusesAWriteWithoutABusFrame) {
    start();
    take_frames();

    // The row of register 12 lacks the read-write bit, so the gateway refuses by itself and the
    // node is not asked.
    EXPECT_EQ(write(12, {1}), exception(kIllegalDataAddress));
    EXPECT_TRUE(take_frames().empty());
}

// Each node has its own SDO channel: a silent node holds only the requests
// for it, in the order they came, while another node's read is answered at
// once.
TEST_F(SdoClient, SilentNode_GivesException0BAfterTheTimeOutAndHoldsOnlyItsOwnRequests) {
    start();
    ASSERT_TRUE(command(SilenceNode{2}).ok);
    take_frames();

    EXPECT_EQ(read(10), std::nullopt);
    EXPECT_EQ(read(11), std::nullopt);  // the same node: after the transfer before it
    EXPECT_EQ(read(12), registers({0})) << "node 3 answers beside silent node 2";
    // Just one transfer is running towards node 2, begun at time 0; the read of register 11 waits
    // behind it and its time-out has not started.
    EXPECT_EQ(twin->next_deadline(), ms(100));
    // One microsecond before the limit nothing is answered yet.
    collect(ms(100) - 1);
    EXPECT_TRUE(replies.empty());

    collect(ms(100));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].tag, 1u);
    EXPECT_EQ(replies[0].reply, exception(kGatewayTargetFailedToRespond));
    // At the time-out the gateway sends an abort, 0x05040000, to the silent node, and then at once
    // the waiting request for the same object. Node 3's exchange stands before both, as it did not
    // wait.
    EXPECT_EQ(take_frames(), (Strings{"0x602 [40 00 20 01 00 00 00 00]",
                                      "0x603 [40 00 21 00 00 00 00 00]",
                                      "0x583 [4F 00 21 00 00 00 00 00]",
                                      "0x602 [80 00 20 01 00 00 04 05]",  // timed out
                                      "0x602 [40 00 20 01 00 00 00 00]"}));
    EXPECT_TRUE(has_event("timed out"));
    // The second transfer started at 100 ms and so ends at 200 ms; the replies keep the order of
    // their requests.
    collect(ms(200));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].tag, 2u);

    ASSERT_TRUE(command(ReviveNode{2}).ok);
    EXPECT_EQ(read(10), registers({0}));
}

TEST_F(SdoClient, RealBus_AnAbortGivesException04AndTheAnswerOfARealNodeCompletesTheRead) {
    // The option `false` leaves the nodes unsimulated, so the test itself plays the answers of
    // node 2.
    start(TwinOptions{false});
    take_frames();
    // There is no simulated node whose object could be set, so the command is refused.
    EXPECT_EQ(command(SetObject{2, 0x2000, 1, 1}).ok, false);

    EXPECT_EQ(read(10), std::nullopt);
    // The abort 0x06020000 becomes exception 04, while a node that does not answer at all gives
    // exception 0B.
    receive(frame(0x582, {0x80, 0x00, 0x20, 0x01, 0x00, 0x00, 0x02, 0x06}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].reply, exception(kServerDeviceFailure));

    EXPECT_EQ(read(10, 2), std::nullopt);
    // An answer for sub-index 2 does not belong to the running upload of sub-index 1. It neither
    // completes nor ends it; the frame after it does.
    receive(frame(0x582, {0x43, 0x00, 0x20, 0x02, 1, 2, 3, 4}));  // another sub-index
    receive(frame(0x582, {0x43, 0x00, 0x20, 0x01, 0x78, 0x56, 0x34, 0x12}));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].reply, registers({0x5678, 0x1234}));
}

TEST_F(SdoClient, CancelledRequest_RunsOnTheBusButIsNotAnswered) {
    start(TwinOptions{false});
    EXPECT_EQ(read(10), std::nullopt);

    // `tag` still holds the number of the read just made. The answer that arrives afterwards finds
    // nobody waiting, so `replies` stays empty.
    twin->cancel(tag);
    receive(frame(0x582, {0x4B, 0x00, 0x20, 0x01, 1, 2}));

    EXPECT_TRUE(replies.empty());
}

// ---- SDO server ------------------------------------------------------------------

TEST_F(TwinTest, SdoServer_AMasterDownloadChangesTheRegisterAndAModbusWriteTheObject) {
    parameters().CAN_Node_ID = 10;
    tables().SDO_Server_Object_Table.append({0x2100, 1, 2, 0});
    tables().SDO_Server_Object_Table.append({0x2100, 2, 1, 2});
    // Register 20 shows byte 2 of sub 1 in its high half and byte 1 in its low half; register 21
    // shows the single byte of sub 2 in its low half.
    tables().SDO_Server_Register_Table.append({20, 2, 1, 1, 0});  // read-write
    tables().SDO_Server_Register_Table.append({21, 0, 1, 0, 2});  // read-only
    start();
    take_frames();

    // 0x60A is 0x600 + node 10. The command 0x2B downloads two bytes, 0x2F one byte.
    receive(frame(0x60A, {0x2B, 0x00, 0x21, 0x01, 0x34, 0x12, 0, 0}));
    receive(frame(0x60A, {0x2F, 0x00, 0x21, 0x02, 0x56, 0, 0, 0}));  // read-only on Modbus only
    // The Modbus side reads the bytes the master just wrote: 34 12 is 0x1234, and 0x56 fills only
    // the low half of register 21.
    EXPECT_EQ(read(20, 2), registers({0x1234, 0x0056}));

    EXPECT_EQ(write(20, {0xABCD}), registers({}));
    EXPECT_EQ(write(21, {1}), exception(kIllegalDataAddress));
    receive(frame(0x60A, {0x40, 0x00, 0x21, 0x01, 0, 0, 0, 0}));
    receive(frame(0x60A, {0x40, 0x00, 0x21, 0x03, 0, 0, 0, 0}));  // no such sub-index
    receive(frame(0x60A, {0x2B, 0x00, 0x21, 0x02, 1, 2, 0, 0}));  // 2 bytes into 1
    // Each request is listed before its answer, so the five requests have the even places and the
    // answers 1, 3, 5, 7 and 9. The Modbus calls in between put no frame on the bus.
    const Strings answers = take_frames();
    EXPECT_EQ(answers[1], "0x58A [60 00 21 01 00 00 00 00]");
    EXPECT_EQ(answers[5], "0x58A [4B 00 21 01 CD AB 00 00]");
    EXPECT_EQ(answers[7], "0x58A [80 00 21 03 11 00 09 06]");
    EXPECT_EQ(answers[9], "0x58A [80 00 21 02 10 00 07 06]");
}

// ---- transmit PDOs ---------------------------------------------------------------

TEST_F(TwinTest, TransmitPdo_SentOnWriteAndOnItsTimerOnlyInOperational) {
    config.device_type = DeviceType::DipSwitch;
    tables().TPDO_Table.append({0, 0x201, 2, 0});    // sent on a write of register 60
    tables().TPDO_Table.append({100, 0x202, 1, 0});  // every 100 ms
    tables().TPDO_Map_Table.append({60, 2, 1, 0, 1});
    // The fourth figure is the PDO's place in TPDO_Table, counted from 0: register 61 belongs to
    // 0x202.
    tables().TPDO_Map_Table.append({61, 0, 1, 1, 0});
    start();
    take_frames();

    EXPECT_EQ(write(60, {0x0102}), registers({}));
    EXPECT_EQ(write(61, {0x07}), registers({}));
    // The two writes are accepted and their values kept, though no PDO leaves: the 07 written here
    // goes out later on the timer.
    collect(ms(250));
    EXPECT_TRUE(take_frames().empty()) << "sent before OPERATIONAL";

    nmt_start_all();  // at 250 ms
    // Drops the start command, which is itself listed among the frames.
    take_frames();
    EXPECT_EQ(write(60, {0x0A0B}), registers({}));
    EXPECT_EQ(take_frames(), Strings{"0x201 [0B 0A]"});
    // The timer counts from the start at 250 ms, so 0x202 is sent at 350 and 450 ms.
    collect(ms(450));
    EXPECT_EQ(take_frames(), (Strings{"0x202 [07]", "0x202 [07]"}));
    EXPECT_EQ(frames.size(), 0u);

    receive(frame(0x000, {2, 0}));  // stopped: the timer sends nothing
    collect(ms(1000));
    // The stop command is the only frame in more than half a second, as neither timer nor write
    // sends in the stopped state.
    EXPECT_EQ(take_frames(), Strings{"0x000 [02 00]"});
}

TEST_F(TwinTest, TransmitPdo_OnChangeSendsOnlyWhenAWriteChangesItsBytes) {
    config.device_type = DeviceType::DipSwitch;
    // Starts in OPERATIONAL, as no PDO would be sent otherwise.
    parameters().CAN_Flags = compiler::kFlagOperationalAtStart;
    tables().TPDO_Table.append({0, 0x203, 2, 1});
    tables().TPDO_Map_Table.append({62, 2, 1, 0, 0});
    start();
    take_frames();

    // The register starts at 0, so the first 5 is a change and is sent, the second 5 is not, and
    // the 6 is again.
    write(62, {5});
    write(62, {5});
    write(62, {6});

    EXPECT_EQ(take_frames(), (Strings{"0x203 [05 00]", "0x203 [06 00]"}));
}

TEST_F(TwinTest, TransmitPdoOfDeviceType0_FillsItsFrameFromConsecutiveRegistersLowByteFirst) {
    parameters().CAN_Flags = compiler::kFlagOperationalAtStart;
    tables().TPDO_Table.append({0, 0x181, 3, 0});
    // Three bytes take register 50 whole and the low half of register 51; register 52 is past the
    // end and therefore not mapped.
    config.tpdo_address_start = {50};  // 3 bytes: registers 50 and 51
    start();
    take_frames();

    EXPECT_EQ(write(50, {0x0201, 0x0003}), registers({}));
    EXPECT_EQ(write(52, {1}), exception(kIllegalDataAddress));
    // A write of one register sends the whole PDO with the other bytes as they were: 01 02 stays
    // and 03 becomes 04. The write of both registers before it gave one frame, not two.
    EXPECT_EQ(write(51, {0x0004}), registers({}));

    EXPECT_EQ(take_frames(), (Strings{"0x181 [01 02 03]", "0x181 [01 02 04]"}));
}

// ---- emergencies -------------------------------------------------------------------

TEST_F(TwinTest, Emergency_SetsTheRegistersOfItsRowFromTheManufacturerBytes) {
    // A row matches on error code, node and error register together; the frames below each miss it
    // in one point.
    tables().EMCY_Table.append({0x1000, 5, 0x01});
    tables().EMCY_Table.append({0x2310, 5, 0x03});
    // The first two figures after the register number pick the manufacturer bytes for its high and
    // low half, counted from 1, and the next one the row of EMCY_Table, counted from 0.
    tables().EMCY_Word_Table.append({30, 1, 2, 0, 0});  // bytes 1 and 2
    tables().EMCY_Word_Table.append({31, 0, 5, 0, 0});
    tables().EMCY_Word_Table.append({32, 1, 0, 1, 0});
    start();
    take_frames();

    ASSERT_TRUE(command(SendEmergency{5, 0x1000, 0x01, {0xAA, 0xBB, 0, 0, 0xEE}}).ok);
    // Code 0x2310 and error register 0x03 would match the second row, but four bytes are too short
    // for an emergency, so register 32 stays 0.
    receive(frame(0x85, {0x10, 0x23, 0x03, 0x77}));  // short: ignored
    receive(frame(0x85, {0x00, 0x10, 0x02, 1, 1, 1, 1, 1}));  // another error register
    receive(frame(0x86, {0x00, 0x10, 0x01, 2, 2, 2, 2, 2}));  // another node

    // Bytes 1 and 2 give 0xAABB, and byte 5 alone gives 0x00EE. Had one of the later frames been
    // taken, there would be ones or twos here.
    EXPECT_EQ(read(30, 3), registers({0xAABB, 0x00EE, 0}));
    EXPECT_TRUE(has_event("emergency of node 5 with 4 byte(s) ignored"));
    // The command's frame is the first since the list was emptied: 0x80 + node 5, the code low
    // byte first, the error register, then the five bytes.
    EXPECT_EQ(text(frames.front().frame), "0x085 [00 10 01 AA BB 00 00 EE]");
}

// ---- node guarding -------------------------------------------------------------------

TEST_F(TwinTest, NodeGuarding_ANodeThatStopsAnsweringClearsItsBitAfterItsLifeTime) {
    parameters().CAN_Flags = compiler::kFlagNodeGuarding;
    parameters().NG_Register_1 = 2;
    parameters().NG_Register_2 = 3;
    // The life time is the guard time multiplied by the factor: 100 ms × 3. The place of a row
    // gives its bit, so node 5 has bit 0 and node 6 bit 1.
    tables().NodeGuard_Table.append({100, 5, 3});  // row 1: life time 300 ms
    tables().NodeGuard_Table.append({200, 6, 2});  // row 2
    start();
    // A node's bit is set by an answer, not by the configuration, and no answer has come yet.
    EXPECT_EQ(read(2, 2), registers({0, 0})) << "alive before an answer";

    collect(ms(200));
    EXPECT_EQ(read(2, 2), registers({0b11, 0}));
    const Strings guarding = take_frames();
    // Counted from the end because the number of earlier frames does not matter here; the last
    // four are the request and answer of each node at 200 ms.
    EXPECT_EQ(guarding[guarding.size() - 4], "0x705 R1");
    // 0xFF is the toggle bit 0x80 with the state 0x7F; it is node 5's second answer, so the toggle
    // is set.
    EXPECT_EQ(guarding[guarding.size() - 3], "0x705 [FF]");  // toggled, pre-operational

    ASSERT_TRUE(command(SilenceNode{5}).ok);  // last answer at 200 ms
    collect(ms(500));
    // 200 ms + 300 ms is 500 ms. At exactly that time the bit still stands, and one microsecond
    // later it is cleared, while node 6 keeps its own.
    EXPECT_EQ(value(2), 0b11);
    collect(ms(501));
    EXPECT_EQ(value(2), 0b10);
    collect(ms(600));
    EXPECT_TRUE(has_event("node 5 stopped answering"));

    ASSERT_TRUE(command(ReviveNode{5}).ok);
    // The revived node is asked again at 700 ms, and that one answer is enough to set its bit.
    collect(ms(700));
    EXPECT_EQ(value(2), 0b11);
}

// Answers count only with the toggle bit alternating; a node outside (a
// socketcand client that is sent no remote frames) may answer unasked.
TEST_F(TwinTest, NodeGuarding_AnswersMustToggleAndANodeOutsideMayAnswerUnasked) {
    parameters().CAN_Flags = compiler::kFlagNodeGuarding;
    parameters().NG_Register_1 = 2;
    parameters().NG_Register_2 = 3;
    tables().NodeGuard_Table.append({100, 5, 3});  // life time 300 ms
    start(TwinOptions{false});
    collect(ms(50));
    receive(frame(0x705, {0x05}));
    EXPECT_EQ(value(2), 0b1) << "unasked, before the first remote request";

    // The answers at 150, 250, 350 and 450 ms repeat toggle 0 and do not count. The last good one
    // was at 50 ms, so the life time ends at 350 ms and the bit is clear when the loop is done.
    for (int at = 150; at <= 450; at += 100) {
        collect(ms(at));
        receive(frame(0x705, {0x05}));  // the same toggle again and again
    }
    EXPECT_EQ(value(2), 0) << "a repeated toggle is no answer";
    // 0x85 is the same state with the toggle bit set, which is the one awaited since the answer at
    // 50 ms.
    receive(frame(0x705, {0x85}));
    EXPECT_EQ(value(2), 0b1);

    receive(frame(0x705, {0x00}));  // boot-up: the toggle starts at 0 again
    // 900 ms is past the life time of the answer at 450 ms. The boot-up frame starts the toggle
    // anew but is no answer; taken as one, it would make the 0x05 below a repeat.
    collect(ms(900));
    EXPECT_EQ(value(2), 0);
    receive(frame(0x705, {0x05}));
    EXPECT_EQ(value(2), 0b1);
}

// A node played from outside takes over from the simulated one at its first
// frame, and `alive` hands it back.
TEST_F(TwinTest, TakeOver_AFrameFromOutsideEndsTheNodesSimulationUntilAlive) {
    parameters().SDO_Timeout = 1000;  // 100 ms
    tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 2});
    start();
    ASSERT_TRUE(command(SetObject{2, 0x2000, 1, 0x1111}).ok);
    EXPECT_EQ(read(10), registers({0x1111})) << "simulated";

    receive(frame(0x702, {0x7F}));  // its heartbeat, pre-operational
    EXPECT_TRUE(has_event("node 2 answers from outside the twin"));
    // At least one event, such as the take-over, is marked as a notice.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const TwinEvent& e) { return e.notice; }));
    take_frames();
    EXPECT_EQ(read(10), std::nullopt) << "the simulated node no longer answers";
    EXPECT_EQ(take_frames(), (Strings{"0x602 [40 00 20 01 00 00 00 00]"}));
    // The test answers in place of the node, with 0x2222, so that the value tells which of the two
    // was read.
    receive(frame(0x582, {0x4B, 0x00, 0x20, 0x01, 0x22, 0x22, 0, 0}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies.back().reply, registers({0x2222}));

    const std::size_t said = events.size();
    // A second frame of the same node adds no event, so a heartbeat every few milliseconds would
    // not flood the list.
    receive(frame(0x702, {0x7F}));
    EXPECT_EQ(events.size(), said) << "said once";

    ASSERT_TRUE(command(ReviveNode{2}).ok);
    // The simulated node still has its 0x1111: what the outside node answered was not copied into
    // it.
    EXPECT_EQ(read(10), registers({0x1111})) << "simulated again";
}

// ---- NMT and the state register ------------------------------------------------------------

class StateRegister : public TwinTest {
  protected:
    void SetUp() override {
        parameters().CAN_Node_ID = 10;
        parameters().CAN_Flags = compiler::kFlagStateOnModbus;
        parameters().State_Register = 1;
        // Naming node 5 in a row is enough to have it simulated, so there is a node that follows
        // the commands.
        tables().EMCY_Table.append({0x1000, 5, 1});  // simulates node 5
        parameters().CAN_Flags |= compiler::kFlagNodeGuarding;
        tables().NodeGuard_Table.append({100, 5, 3});
        start();
    }
};

TEST_F(StateRegister, Write_CommandsTheGatewayAndEveryNode) {
    // The register shows the state, not the last command: 127 is pre-operational, 5 operational
    // and 4 stopped, while 1, 2 and 129 are written to it.
    EXPECT_EQ(value(1), 127);
    take_frames();

    EXPECT_EQ(write(1, {1}), registers({}));
    EXPECT_EQ(value(1), 5);
    EXPECT_EQ(twin->nmt_state(), 5);
    // The node's first guarding answer has the toggle clear, so it is the plain state 05, which
    // shows that the start command reached it.
    collect(ms(100));
    // The node answers node guarding in its new state.
    EXPECT_EQ(take_frames(), (Strings{"0x000 [01 00]", "0x705 R1", "0x705 [05]"}));

    EXPECT_EQ(write(1, {2}), registers({}));
    EXPECT_EQ(value(1), 4);
    EXPECT_EQ(write(1, {129}), registers({}));
    // The reset, 129 = 0x81, goes out to all nodes, and both the simulated node and the gateway
    // start again with a boot-up frame. That brings the gateway to pre-operational, not back to
    // stopped.
    EXPECT_EQ(take_frames(), (Strings{"0x000 [02 00]", "0x000 [81 00]", "0x705 [00]",
                                      "0x70A [00]"}));
    EXPECT_EQ(value(1), 127);
}

TEST_F(StateRegister, Write_RefusesWhatIsNoNmtCommand) {
    // These are the neighbours of the commands 1, 2 and 128 to 130, and 256, a value beyond one
    // byte.
    for (std::uint16_t refused : {0, 3, 127, 131, 256})
        EXPECT_EQ(write(1, {refused}), exception(kIllegalDataValue)) << refused;
    EXPECT_EQ(value(1), 127);
}

TEST_F(StateRegister, NmtFromTheBus_AppliesToTheGatewayByItsIdOrByZero) {
    // The second byte names the node: 11 is another one, 10 the gateway itself and 0 all of them.
    receive(frame(0x000, {1, 11}));
    EXPECT_EQ(value(1), 127);
    receive(frame(0x000, {1, 10}));
    EXPECT_EQ(value(1), 5);
    receive(frame(0x000, {128, 0}));
    EXPECT_EQ(value(1), 127);
}

// A reset of the node gives the gateway's registers their start-up values
// again and leaves the simulated nodes' objects; a reset of communication
// keeps both.
TEST_F(TwinTest, ResetNode_RestoresTheRegistersStartUpValuesAndKeepsTheNodes) {
    parameters().SDO_Timeout = 1000;
    tables().RPDO_Table.append({0, 0x181, 2});
    tables().RPDO_Map_Table.append({40, 1, 2, 0});
    tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 2});
    start();
    ASSERT_TRUE(command(SetObject{2, 0x2000, 1, 0x1111}).ok);
    // The start comes first because a reset leaves the gateway outside OPERATIONAL, where it would
    // ignore the PDO.
    const auto fill = [&] {
        nmt_start_all();
        receive(frame(0x181, {0x12, 0x34}));
        EXPECT_EQ(value(40), 0x1234);
    };
    fill();
    receive(frame(0x000, {130, 0}));  // reset communication
    EXPECT_EQ(value(40), 0x1234);
    receive(frame(0x000, {129, 0}));  // reset node
    EXPECT_EQ(value(40), 0);
    // Register 10 is an SDO client register, so its value comes from node 2's object and not from
    // what the reset put back.
    EXPECT_EQ(value(10), 0x1111) << "the node kept its object";
    fill();
    ASSERT_TRUE(write(10, {0x2222}));
    receive(frame(0x000, {129, 0}));
    EXPECT_EQ(value(40), 0);
    // The same holds for a value that was written over Modbus: it was downloaded to the node and
    // outlives the reset there.
    EXPECT_EQ(value(10), 0x2222);
}

// With bus timing a frame takes its worst-case bit time (8 data bytes: 135
// bits, 1080 us at 125 kbit/s), a simulated node answers after its delay,
// and frames waiting together go out lowest identifier first.
TEST_F(TwinTest, BusTiming_FramesTakeTheirBitTimeAndNodesTheirDelay) {
    parameters().CAN_Bit_Rate = 125000;
    parameters().SDO_Timeout = 1000;
    tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 2});
    TwinOptions options;
    options.bus_timing = true;
    start(options);
    // Gives the start-up frames time to leave the bus, so that the request below finds it free and
    // its times can be counted from `asked`.
    collect(ms(10));
    take_frames();

    EXPECT_EQ(read(10), std::nullopt);
    const Micros asked = now;
    // The upload request 1080 us, the node's 1 ms, its answer 1080 us.
    collect(asked + 3159);
    EXPECT_TRUE(replies.empty());
    // 1080 + 1000 + 1080 = 3160 us; one microsecond earlier there is no reply. A frame's time is
    // that of its end, hence 1080 for the request.
    collect(asked + 3160);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].time, asked + 1080);
    EXPECT_EQ(frames[1].time, asked + 3160);
    EXPECT_GT(twin->bus_load(now), 0.2);

    ASSERT_TRUE(command(DelayNode{2, 5}).ok);
    take_frames();
    replies.clear();
    EXPECT_EQ(read(10), std::nullopt);
    // The delay of 5 ms takes the place of the usual 1 ms: 7160 us in all.
    collect(now + 1080 + 5000 + 1080);
    EXPECT_EQ(replies.size(), 1u);

    take_frames();
    // The bus is free, so 0x400 starts at once and is not interrupted by lower identifiers. The
    // other three wait together and leave in the order of their identifiers, not of the commands.
    ASSERT_TRUE(command(SendPdo{0x400, {1}}).ok);  // on the wire while the others come
    ASSERT_TRUE(command(SendPdo{0x300, {1}}).ok);
    ASSERT_TRUE(command(SendPdo{0x200, {1}}).ok);
    ASSERT_TRUE(command(SendPdo{0x280, {1}}).ok);
    collect(now + 10'000);
    EXPECT_EQ(take_frames(), (Strings{"0x400 [01]", "0x200 [01]", "0x280 [01]", "0x300 [01]"}));
}

TEST_F(TwinTest, BusTiming_OffFramesTakeNoTime) {
    tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 2});
    start();
    // The reply is there within the call, without a step of the clock, as neither the frames nor
    // the node take time.
    EXPECT_EQ(read(10), registers({0}));
    EXPECT_EQ(twin->bus_load(now), 0.0);
}

// ---- start-up --------------------------------------------------------------------------

TEST_F(TwinTest, StartUp_BootUpThenHeartbeatSyncAndTheDelayedNetworkStart) {
    config.device_type = DeviceType::DipSwitch;
    parameters().CAN_Node_ID = 10;
    parameters().CAN_Flags = compiler::kFlagNetworkStart;
    parameters().CAN_Start_Delay = 1000;  // ms
    parameters().Heartbeat_Time = 400;
    parameters().SYNC_Enable = 1;
    parameters().SYNC_Time = 300000;  // microseconds
    // This row has node 5 simulated, which accounts for the boot-up frame 0x705 next to the
    // gateway's.
    tables().EMCY_Table.append({0x1000, 5, 1});
    start();
    EXPECT_EQ(take_frames(), (Strings{"0x70A [00]", "0x705 [00]"}));
    EXPECT_EQ(twin->nmt_state(), 127);

    collect(ms(1000));

    // In order of time: SYNC at 300, heartbeat at 400, SYNC at 600, heartbeat at 800, SYNC at 900,
    // and the network start at 1000 ms.
    EXPECT_EQ(take_frames(), (Strings{"0x080 []", "0x70A [7F]", "0x080 []", "0x70A [7F]",
                                      "0x080 []", "0x000 [01 00]"}));
    EXPECT_EQ(twin->nmt_state(), 5);
    // SYNC (4 × 300) and heartbeat (3 × 400) both fall due at 1200 ms.
    EXPECT_EQ(twin->next_deadline(), ms(1200));
}

TEST_F(TwinTest, StartUp_OperationalAtOnceWhenSet) {
    parameters().CAN_Flags = compiler::kFlagOperationalAtStart;
    start();
    EXPECT_EQ(twin->nmt_state(), 5);
    // Without heartbeat, SYNC or guarding nothing is due, so there is no next deadline at all.
    EXPECT_EQ(twin->next_deadline(), std::nullopt);
}

// ---- node commands ------------------------------------------------------------------------

TEST_F(TwinTest, NodeCommands_RefusedAgainstTheConfigurationWithTheReason) {
    parameters().CAN_Node_ID = 10;
    tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 2});
    tables().EMCY_Table.append({0x1000, 10, 1});  // the gateway's own ID: not simulated
    tables().NodeGuard_Table.append({100, 7, 3});
    start();
    // The SDO client row brings in node 2 and the guarding row node 7; the emergency row names the
    // gateway itself and adds none.
    EXPECT_EQ(twin->simulated_nodes(), (std::vector<std::uint8_t>{2, 7}));
    struct Case {
        NodeCommand command;
        const char* reason;
    };
    // A two-byte object takes a value that fits it either signed or unsigned, so -32768 to 65535.
    // The cases 65536 and -32769 lie one beyond each end.
    const Case cases[] = {
        {SetObject{3, 0x2000, 1, 0}, "node 3 is not simulated"},
        {SilenceNode{10}, "node 10 is not simulated"},
        {SetObject{2, 0x2000, 2, 0}, "node 2 has no object 0x2000:0x02"},
        {SetObject{2, 0x2000, 1, 65536}, "65536 does not fit in the object's 2 byte(s)"},
        {SetObject{2, 0x2000, 1, -32769}, "does not fit"},
        {SilenceNode{9}, "node 9 is not simulated"},
        {SendPdo{0x800, {}}, "11-bit"},
        {SendNmt{3, 0}, "NMT commands are"},
    };
    for (const Case& c : cases) {
        const CommandOutcome outcome = command(c.command);
        EXPECT_FALSE(outcome.ok) << c.reason;
        // Looks for a part only, so the reason may say more around it.
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    }
    // -1 and 65535 have the same two bytes, FF FF, and both are taken.
    EXPECT_TRUE(command(SetObject{2, 0x2000, 1, -1}).ok);
    EXPECT_TRUE(command(SetObject{2, 0x2000, 1, 65535}).ok);
}

TEST_F(TwinTest, NodeCommands_ARefusalSaysItsKindAndValues) {
    tables().SDO_Client_Table.append({10, conf(2, true, 1), 2, 0x2000, 1, 2});
    start();

    const CommandOutcome too_large = command(SetObject{2, 0x2000, 1, 65536});
    const CommandOutcome taken = command(SetObject{2, 0x2000, 1, 65535});

    // Asserted, not just expected, because the lines below read through the optional.
    ASSERT_TRUE(too_large.refusal.has_value());
    EXPECT_EQ(too_large.refusal->kind, CommandRefusal::Kind::DoesNotFit);
    EXPECT_EQ(too_large.refusal->value, 65536);
    EXPECT_EQ(too_large.refusal->size, 2);
    // The text is made from the kind and the values, so the two cannot disagree.
    EXPECT_EQ(too_large.reason, command_refusal_text(*too_large.refusal));
    EXPECT_TRUE(taken.ok);
    EXPECT_FALSE(taken.refusal.has_value());
    // An outcome that nothing has filled in counts as a failure.
    EXPECT_FALSE(CommandOutcome{}.ok);
}

TEST_F(TwinTest, NodeCommands_AWaitHoldsTheLaterCommandsOfItsSourceOnly) {
    tables().RPDO_Table.append({0, 0x181, 1});
    start();
    take_frames();

    command(SendPdo{0x181, {1}}, 0);
    command(Wait{50}, 0);
    command(SendPdo{0x181, {2}}, 0);
    // This command has another source, so the wait of source 0 does not hold it: 0x182 goes out at
    // once while the second 0x181 stays behind.
    command(SendPdo{0x182, {3}}, 1);
    EXPECT_EQ(take_frames(), (Strings{"0x181 [01]", "0x182 [03]"}));
    // The end of the wait is a deadline of its own, so whoever runs the twin knows when to advance
    // it next.
    EXPECT_EQ(twin->next_deadline(), ms(50));

    collect(ms(50));
    ASSERT_EQ(frames.size(), 1u);
    // The held frame carries the time the wait ended, not the time it was commanded.
    EXPECT_EQ(frames[0].time, ms(50));
    EXPECT_EQ(frames[0].source, FrameSource::Command);
}

}  // namespace
}  // namespace plexor::twin
