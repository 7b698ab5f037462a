/*
 * Tests how a project's configuration becomes a list of registers to poll, and how raw words and
 * text turn into node states, lamps, numbers and ports. The header tests write a project to disk
 * through the fixture, read it back and hand the resulting header on to the poll input. The
 * decoding tests build their inputs by hand and need no project. The value history at the end gets
 * its times as arguments, so nothing here waits for a clock.
 */
#include "live/live_view.h"
#include "live/value_history.h"

#include <gtest/gtest.h>

#include "check/check_fixture.h"

namespace plexor::live {
namespace {

using check::testing::CheckFixture;

class LiveHeaderTest : public CheckFixture {};

TEST_F(LiveHeaderTest, Header_StateAndGuardWordsAndNodesFromTheParameters) {
    write_all();
    const auto configuration = compiler::Read_Configuration(project);
    const LiveHeader header = live_header(*configuration);
    EXPECT_EQ(header.state_register, std::optional<std::uint16_t>(1));
    EXPECT_EQ(header.guard_registers[0], std::optional<std::uint16_t>(2));
    EXPECT_EQ(header.guard_registers[1], std::optional<std::uint16_t>(3));
    EXPECT_EQ(header.guarded_nodes, std::vector<std::uint8_t>{5});
    EXPECT_EQ(header.registers(), (std::vector<std::uint16_t>{1, 2, 3}));

    // Every register once, read-write where a use lets the master write it,
    // and only the shown uses' registers visible.
    const check::RegisterMap map = check::Register_Map(*configuration, texts);
    // One flag per entry of map.uses, in the same order. Only the last is set, so just the address
    // of that use may come out visible.
    std::vector<bool> shown(map.uses.size(), false);
    shown.back() = true;
    const PollInput input = poll_input(map, header, shown);
    ASSERT_FALSE(input.registers.empty());
    // Strictly ascending addresses prove both the order and that no register is listed twice.
    // Starting at 1 keeps i - 1 in range.
    for (std::size_t i = 1; i < input.registers.size(); ++i)
        EXPECT_LT(input.registers[i - 1].address, input.registers[i].address);
    for (const LiveRegister& row : input.registers) {
        EXPECT_EQ(row.visible, row.address == map.uses.back().address) << row.address;
        // The state register, the read-write SDO client and server rows and
        // the transmit PDO's registers.
        const bool writable = row.address == 1 || row.address == 10 || row.address == 20 ||
                              row.address == 50 || row.address == 51;
        EXPECT_EQ(row.read_write, writable) << row.address;
    }
    // The header's registers travel apart from the rows, so they can be polled even when their
    // rows are not shown.
    EXPECT_EQ(input.header, header.registers());
}

TEST_F(LiveHeaderTest, Header_NothingWhenTheFlagsAreCleared) {
    // The document has to be replaced before write_all, because the configuration is read from the
    // project afterwards.
    documents["ParGen.xml"] = test_support::element_document(
        "GeneralParameter", {{"Device_Type", "0"}, {"CAN_MB_Start", "0"}, {"CAN_Enable_NG", "0"}});
    write_all();
    // The configuration is a temporary that ends with this statement, so the header must hold its
    // own data for the checks below.
    const LiveHeader header = live_header(*compiler::Read_Configuration(project));
    EXPECT_FALSE(header.state_register);
    EXPECT_FALSE(header.guard_registers[0] || header.guard_registers[1]);
    EXPECT_TRUE(header.guarded_nodes.empty());
    EXPECT_TRUE(header.registers().empty());
}

TEST(LiveDecoding, NmtState_TheFourCodesElseUnknown) {
    EXPECT_EQ(nmt_state(0), NmtState::Initialising);
    EXPECT_EQ(nmt_state(4), NmtState::Stopped);
    EXPECT_EQ(nmt_state(5), NmtState::Operational);
    EXPECT_EQ(nmt_state(127), NmtState::PreOperational);
    EXPECT_EQ(nmt_state(1), NmtState::Unknown);
    // 0x7F00 has 127 in its high byte. The whole word is compared, so swapped bytes do not pass as
    // PreOperational.
    EXPECT_EQ(nmt_state(0x7F00), NmtState::Unknown);
}

TEST(LiveDecoding, GuardLamps_RowBitsOfTheTwoWords) {
    LiveHeader header;
    // All 18 rows carry the same node number, so the lamps can only follow the position in the
    // list, not the node.
    header.guarded_nodes.assign(18, 1);  // rows 1-16 in word 1, 17 and 18 in word 2
    // 0x8001 sets bits 0 and 15, which are rows 1 and 16, or lamps 0 and 15. In the second word
    // 0x0002 sets bit 1, which is row 16 + 2 = 18, or lamp 17.
    RegisterState word1{RegisterStatus::Ok, 0, true, 0x8001, {}};
    RegisterState word2{RegisterStatus::Ok, 0, true, 0x0002, {}};
    std::vector<NodeLamp> lamps = guard_lamps(header, &word1, &word2);
    ASSERT_EQ(lamps.size(), 18u);
    EXPECT_EQ(lamps[0], NodeLamp::Alive);
    EXPECT_EQ(lamps[1], NodeLamp::Lost);
    EXPECT_EQ(lamps[15], NodeLamp::Alive);
    // Row 17 is bit 0 of the second word. It is clear in a word that was read, so the node is Lost
    // rather than Unknown.
    EXPECT_EQ(lamps[16], NodeLamp::Lost);
    EXPECT_EQ(lamps[17], NodeLamp::Alive);

    // A word not read, failed or absent says nothing of its nodes.
    word2.status = RegisterStatus::TimedOut;
    // The second word still holds its value 0x0002; its status alone turns the lamps of its rows
    // to Unknown.
    lamps = guard_lamps(header, &word1, &word2);
    EXPECT_EQ(lamps[0], NodeLamp::Alive);
    EXPECT_EQ(lamps[17], NodeLamp::Unknown);
    // A null pointer stands for a word that is absent.
    lamps = guard_lamps(header, nullptr, &word2);
    EXPECT_EQ(lamps[0], NodeLamp::Unknown);
}

// Blanks around the number are dropped, but one inside it, a sign, a trailing letter or a prefix
// without digits makes the text invalid. Both notations end at 65535.
TEST(LiveDecoding, RegisterValue_DecimalOrHexInRange) {
    const struct {
        std::string_view text;
        std::optional<std::uint16_t> value;
    } cases[] = {
        {"0", 0},        {"65535", 65535},   {" 42 ", 42},       {"0x1F", 0x1F},
        {"0XffFF", 0xFFFF}, {"65536", std::nullopt}, {"0x10000", std::nullopt},
        {"", std::nullopt},  {"-1", std::nullopt},    {"12a", std::nullopt},
        {"0x", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_register_value(c.text), c.value) << c.text;
    // Short values are filled with zeros to four digits.
    EXPECT_EQ(hex_value(0x4D2), "0x04D2");
    EXPECT_EQ(hex_value(0xFFFF), "0xFFFF");
}

// An address needs exactly four parts of at most 255 each, and the text must match to its end:
// even a trailing blank is refused.
TEST(LiveDecoding, Loopback_OnlyThe127NetAndLocalhost) {
    for (std::string_view host : {"127.0.0.1", "127.1.2.3", "localhost"})
        EXPECT_TRUE(is_loopback(host)) << host;
    for (std::string_view host :
         {"192.168.0.10", "10.0.0.1", "128.0.0.1", "127.0.0", "127.0.0.256", "127.0.0.1.5", "",
          "127.0.0.1 ", "0.0.0.0"})
        EXPECT_FALSE(is_loopback(host)) << host;
}

TEST(LiveDecoding, TwinLines_ThePortsOfBothServers) {
    // The same object collects the ports over several lines and is complete only once both have
    // been seen.
    TwinPorts ports;
    read_twin_line("Modbus TCP server on 127.0.0.1:40123", ports);
    EXPECT_EQ(ports.modbus, std::optional<std::uint16_t>(40123));
    EXPECT_FALSE(ports.complete());
    read_twin_line("CAN: in-process bus with simulated nodes, served by socketcand on "
                   "127.0.0.1:29536 (bus can0)",
                   ports);
    EXPECT_EQ(ports.socketcand, std::optional<std::uint16_t>(29536));
    EXPECT_TRUE(ports.complete());
    // Other lines change nothing, even one that names a port.
    read_twin_line("Trace: Modbus TCP server on 127.0.0.1:1.log", ports);
    read_twin_line("node 5: alive", ports);
    // The trace line contains the full Modbus wording with port 1. Had it been matched in the
    // middle of a line, 40123 would be lost.
    EXPECT_EQ(ports.modbus, std::optional<std::uint16_t>(40123));
}

}  // namespace
}  // namespace plexor::live

namespace plexor::live {
namespace {

TEST(ValueHistory, ChangesWithinTheSpanLedByTheValueAtItsStart) {
    // A span of 1000 ms and at most 4 changes.
    ValueHistory history(LiveTime{1000}, 4);
    EXPECT_TRUE(history.samples(40, LiveTime{0}).empty());
    history.record(40, LiveTime{100}, 7);
    history.record(40, LiveTime{300}, 7);  // the same value: nothing new
    history.record(40, LiveTime{500}, 9);
    // The span reaches back to 600 - 1000 = -400, so both changes lie inside it and keep their own
    // times.
    EXPECT_EQ(history.samples(40, LiveTime{600}),
              (std::vector<Sample>{{LiveTime{100}, 7}, {LiveTime{500}, 9}}));
    // Later, the value before the span stands at its start.
    EXPECT_EQ(history.samples(40, LiveTime{1300}),
              (std::vector<Sample>{{LiveTime{300}, 7}, {LiveTime{500}, 9}}));
    // The span starts at 5000 - 1000 = 4000, after both changes, so only the 9 is left, moved to
    // 4000. The 300 above is likewise 1300 - 1000, not the time of the repeated 7.
    EXPECT_EQ(history.samples(40, LiveTime{5000}), (std::vector<Sample>{{LiveTime{4000}, 9}}));
    // At most `most` changes are kept, the latest.
    for (int i = 0; i < 10; ++i)
        history.record(41, LiveTime{600 + i}, static_cast<std::uint16_t>(i));
    // Ten changes went in at 600 to 609, so the four kept are the values 6 to 9.
    const std::vector<Sample> kept = history.samples(41, LiveTime{700});
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.back(), (Sample{LiveTime{609}, 9}));
    EXPECT_TRUE(history.samples(42, LiveTime{700}).empty());
}

}  // namespace
}  // namespace plexor::live
