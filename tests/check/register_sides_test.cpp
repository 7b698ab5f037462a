// The CANopen side of each register half as values, beside its text: both
// come from the same cells, so for every source kind they name the same
// object or frame and the same byte.
#include <string>
#include <vector>

#include "check/register_map.h"
#include "check_fixture.h"

namespace plexor::check::testing {
namespace {

// The fields not set here, such as frame, cob_id and parameter, keep the defaults of CanopenSide,
// so an expected object side names no frame and no parameter.
CanopenSide object(SideKind kind, std::int32_t node, std::int32_t index, std::int32_t sub, int byte,
                   std::int32_t size) {
    CanopenSide side;
    side.kind = kind;
    side.node = node;
    side.index = index;
    side.sub = sub;
    side.byte = byte;
    side.size = size;
    return side;
}

// This serves the PDO rows directly and is the base for emergency(). Node, index, sub and size
// keep their defaults, because a PDO half is named by its frame number, COB-ID and byte alone.
CanopenSide frame(SideKind kind, std::int32_t number, std::int32_t cob_id, int byte) {
    CanopenSide side;
    side.kind = kind;
    side.frame = number;
    side.cob_id = cob_id;
    side.byte = byte;
    return side;
}

// An emergency has no COB-ID in its side, so 0 is passed on, and the error code goes into the
// index field. For the text "EMCY 1 (node 5, 0x1000), byte 2" the result is frame 1, node 5, index
// 0x1000, byte 2.
CanopenSide emergency(std::int32_t number, std::int32_t node, std::int32_t code, int byte) {
    CanopenSide side = frame(SideKind::Emergency, number, 0, byte);
    side.node = node;
    side.index = code;
    return side;
}

// Neither a byte nor a node is set, so both halves of such a register expect the same side, as the
// rows for addresses 1 to 3 show.
CanopenSide parameter(ParameterKind kind) {
    CanopenSide side;
    side.kind = SideKind::CommunicationParameter;
    side.parameter = kind;
    return side;
}

// One register as the map should report it, with the text and the side of each half next to each
// other so that a row shows at once whether the two agree.
struct Expected {
    std::uint16_t address;
    std::string high_text;
    std::string low_text;
    CanopenSide high;
    CanopenSide low;
};

void expect_sides(const std::vector<RegisterUse>& uses, const std::vector<Expected>& table) {
    // The sizes must match before the loop runs, since it indexes uses by the positions of the
    // table and would read past the end of a shorter map. The assertion leaves only this helper,
    // not the test that called it.
    ASSERT_EQ(uses.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Rows are compared by position, not looked up by address, so the table has to list the
        // registers in the order in which the map holds them.
        const Expected& e = table[i];
        SCOPED_TRACE(e.address);
        EXPECT_EQ(uses[i].address, e.address);
        EXPECT_EQ(uses[i].high, e.high_text);
        EXPECT_EQ(uses[i].low, e.low_text);
        EXPECT_EQ(uses[i].high_side, e.high);
        EXPECT_EQ(uses[i].low_side, e.low);
    }
}

TEST_F(CheckFixture, RegisterSides_AgreeWithTheTextsForEverySourceKind) {
    write_all();
    // The packed position 18 is 0x12, which puts frame byte 1 in the high half and byte 2 in the
    // low half, as the rows for registers 20, 30 and 40 expect.
    const RegisterMap map = Register_Map(project, texts);

    using enum SideKind;
    // conf 81 of the SDO client: Hi Byte 2, Lo Byte 1; the definitions'
    // packed positions 18: frame byte 1 high, byte 2 low.
    expect_sides(map.uses,
                 {
                     {1, "CANopen state", "CANopen state", parameter(ParameterKind::CanopenState),
                      parameter(ParameterKind::CanopenState)},
                     {2, "node guarding word 1", "node guarding word 1",
                      parameter(ParameterKind::NodeGuardingWord1),
                      parameter(ParameterKind::NodeGuardingWord1)},
                     {3, "node guarding word 2", "node guarding word 2",
                      parameter(ParameterKind::NodeGuardingWord2),
                      parameter(ParameterKind::NodeGuardingWord2)},
                     {10, "node 2, 0x2000 sub 1, byte 2", "node 2, 0x2000 sub 1, byte 1",
                      object(SdoClientObject, 2, 0x2000, 1, 2, 2),
                      object(SdoClientObject, 2, 0x2000, 1, 1, 2)},
                     {20, "own 0x2100 sub 1, byte 1", "own 0x2100 sub 1, byte 2",
                      object(SdoServerObject, 0, 0x2100, 1, 1, 2),
                      object(SdoServerObject, 0, 0x2100, 1, 2, 2)},
                     {30, "EMCY 1 (node 5, 0x1000), byte 1", "EMCY 1 (node 5, 0x1000), byte 2",
                      emergency(1, 5, 0x1000, 1), emergency(1, 5, 0x1000, 2)},
                     {40, "RPDO 1 (0x181), byte 1", "RPDO 1 (0x181), byte 2",
                      frame(ReceivePdo, 1, 0x181, 1), frame(ReceivePdo, 1, 0x181, 2)},
                     // The range's text names the pair; the device puts its first byte low.
                     {50, "TPDO 1 (0x201), bytes 1-2", "TPDO 1 (0x201), bytes 1-2",
                      frame(TransmitPdo, 1, 0x201, 2), frame(TransmitPdo, 1, 0x201, 1)},
                     {51, "TPDO 1 (0x201), bytes 3-4", "TPDO 1 (0x201), bytes 3-4",
                      frame(TransmitPdo, 1, 0x201, 4), frame(TransmitPdo, 1, 0x201, 3)},
                 });
}

TEST_F(CheckFixture, RegisterSides_EmptyHalfAndOddRangeEndHaveNoSide) {
    // IndexA 10 is the register looked up below; the B attributes name the other end, which is
    // node 7, object 0x6000 sub 3 with 4 bytes.
    documents["sdo.xml"] = test_support::table_document("sdo", {{{"conf", "64"},  // Hi Byte 2 only
                                                                 {"IndexA", "10"},
                                                                 {"SubindexA", "0"},
                                                                 {"devIDB", "7"},
                                                                 {"IndexB", "0x6000"},
                                                                 {"SubindexB", "3"},
                                                                 {"nbyteB", "4"},
                                                                 {"mnemonico", ""}}});
    // Three bytes starting at register 50 need two registers. Bytes 1 and 2 fill the low and high
    // half of 50, byte 3 goes to the low half of 51, and the high half of 51 is left over.
    documents["Transmit_Pdo.xml"] =
        test_support::table_document("Trasmit_PDO", {{{"COB-ID", "0x202"},
                                                      {"Dimension", "3"},
                                                      {"SMA", "50"},
                                                      {"OnChange", "N"},
                                                      {"OnTimer", "N"},
                                                      {"Timer", "0"},
                                                      {"Mnemonic", ""}}});
    write_all();
    const RegisterMap map = Register_Map(project, texts);

    // Returns a copy of the first use with this address. An address that is not in the map fails
    // the test but yields a default RegisterUse, so the remaining checks still run; a fatal
    // assertion would not compile in a lambda that returns a value.
    const auto at = [&](std::uint16_t address) {
        for (const RegisterUse& use : map.uses)
            if (use.address == address)
                return use;
        ADD_FAILURE() << address;
        return RegisterUse{};
    };
    const RegisterUse sdo = at(10);
    EXPECT_EQ(sdo.high_side, object(SideKind::SdoClientObject, 7, 0x6000, 3, 2, 4));
    EXPECT_EQ(sdo.low, "");
    EXPECT_EQ(sdo.low_side, CanopenSide{});
    // The text of the odd last byte stands in the high column while its side is the low one, so
    // the text column alone does not tell which half carries the byte.
    const RegisterUse last = at(51);
    EXPECT_EQ(last.high, "TPDO 1 (0x202), byte 3");
    EXPECT_EQ(last.low_side, frame(SideKind::TransmitPdo, 1, 0x202, 3));
    EXPECT_EQ(last.high_side, CanopenSide{});
}

TEST_F(CheckFixture, RegisterSides_TransmitMapOfTheNewerDevice) {
    documents["Transmit_PDO_Define.xml"] = transmit_map_document();
    documents["ParGen.xml"] =
        test_support::element_document("GeneralParameter", {{"Device_Type", "1"}});
    write_all();
    const RegisterMap map = Register_Map(project, texts);

    // The iterator is checked against end() before it is used, because dereferencing it for a
    // missing register 60 would be undefined.
    const auto use = std::find_if(map.uses.begin(), map.uses.end(),
                                  [](const RegisterUse& u) { return u.address == 60; });
    ASSERT_NE(use, map.uses.end());
    EXPECT_EQ(use->source, UseSource::TransmitPdoMap);
    EXPECT_EQ(use->high, "TPDO 1 (0x201), byte 1");
    // The map puts frame byte 1 in the high half, the reverse of the range at register 50 in the
    // first test, where byte 1 is low.
    EXPECT_EQ(use->high_side, frame(SideKind::TransmitPdo, 1, 0x201, 1));
    EXPECT_EQ(use->low_side, frame(SideKind::TransmitPdo, 1, 0x201, 2));
}

}  // namespace
}  // namespace plexor::check::testing
