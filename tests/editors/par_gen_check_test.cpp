/*
 * Runs Controllo_Dati on a record that passes by default and has been altered in a few fields,
 * then checks which text slot the refusal carries or that there is none. One parameterized test
 * serves a table of cases: an entry's function edits a fresh record, and the outcome is compared
 * with the entry's expected slot. The language table is loaded once for the suite and afterwards
 * just read, so the cases do not depend on their order. An entry with two bad values also pins
 * down which check runs first. A separate test covers the question asked on leaving without
 * saving.
 */
#include "editors/model/par_gen_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace plexor::editors {
namespace {

// One entry of the table: an edit applied to a default record and the slot its refusal must carry.
// The name doubles as the test's name, so it must be unique and hold nothing but letters, digits
// and underscores, or GoogleTest rejects the instantiation.
struct CheckCase {
    const char* name;
    std::function<void(ParGenRecord&)> change;
    std::optional<int> refused_slot;  // nothing: the record passes
};

// GoogleTest finds this function through the namespace of CheckCase, so the two must stay in the
// same one. Without it a failing case would be listed as raw bytes instead of by its name.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

class ControlloDati : public ::testing::TestWithParam<CheckCase> {
  protected:
    // Runs once, before the first case of the suite. The table is static because this hook has no
    // fixture object to store it in.
    static void SetUpTestSuite() { language::Load_Default_Language(texts); }
    static inline language::LangTable texts;
};

TEST_P(ControlloDati, FirstFailureOrPass) {
    ParGenRecord record;  // the defaults pass every check
    GetParam().change(record);

    const std::optional<Message> refused = Controllo_Dati(record, texts);

    // A case that expects a refusal needs ASSERT_TRUE first: it leaves the test when the record
    // passed, so the lines below do not dereference an empty optional.
    if (GetParam().refused_slot) {
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->slot, *GetParam().refused_slot);
        EXPECT_EQ(refused->kind, MessageKind::Error);
        // The expected text is looked up by slot, so a check that reports the right slot with
        // another slot's text fails here.
        EXPECT_EQ(refused->text, texts.text(refused->slot));
    } else {
        // The streamed text is evaluated just when the comparison fails, which is when a message
        // exists, so the dereference does not touch an empty optional.
        EXPECT_EQ(refused, std::nullopt) << refused->text;
    }
}

// Sets the flags of both registers the node guarding registers are compared with.
void state_and_guard(ParGenRecord& r, const char* state, const char* reg1, const char* reg2) {
    // This flag brings CAN_ADD_MB into the comparison. With state "16" and reg1 "0x10" the result
    // is 427, because the registers are compared as numbers and not as typed text.
    r.CAN_MB_Start = true;
    r.CAN_ADD_MB = state;
    r.CAN_Enable_NG = true;
    r.CAN_NG_W1 = reg1;
    r.CAN_NG_W2 = reg2;
}

// Leaves CAN_MB_Start clear, so the state register takes no part. Its default text is "1", yet a
// reg1 or reg2 of "1" is accepted; with state_and_guard the same values would collide.
void guard_only(ParGenRecord& r, const char* reg1, const char* reg2) {
    r.CAN_Enable_NG = true;
    r.CAN_NG_W1 = reg1;
    r.CAN_NG_W2 = reg2;
}

// Entries sit close to a limit where there is one: the node ID passes at 1 and 127 and fails at 0
// and 128. Octets have consecutive slots, so ETH_IP[0] reports 431 and ETH_IP[3] reports 434, with
// the mask following from 435 and the gateway from 439. The entries with two bad values fix the
// order as device type, node ID, bit rate, then SDO time-out. A new check needs its boundary pair
// here and, if its position matters, a pair with its neighbour.
const CheckCase kCases[] = {
    {"Defaults", [](ParGenRecord&) {}, std::nullopt},
    // Lists showing no valid item.
    {"DeviceTwo", [](ParGenRecord& r) { r.Device_Type = 2; }, 456},
    {"DeviceNegative", [](ParGenRecord& r) { r.Device_Type = -1; }, 456},
    {"DeviceOne", [](ParGenRecord& r) { r.Device_Type = 1; }, std::nullopt},
    {"BitRateZero", [](ParGenRecord& r) { r.CAN_BR = 0; }, 457},
    {"BitRateNine", [](ParGenRecord& r) { r.CAN_BR = 9; }, 457},
    {"BitRateOne", [](ParGenRecord& r) { r.CAN_BR = 1; }, std::nullopt},
    // 1: node ID.
    {"IdZero", [](ParGenRecord& r) { r.CAN_ID = "0"; }, 422},
    {"IdOne", [](ParGenRecord& r) { r.CAN_ID = "1"; }, std::nullopt},
    {"Id127", [](ParGenRecord& r) { r.CAN_ID = "127"; }, std::nullopt},
    {"Id128", [](ParGenRecord& r) { r.CAN_ID = "128"; }, 422},
    {"IdHex7F", [](ParGenRecord& r) { r.CAN_ID = "0x7F"; }, std::nullopt},
    {"IdEmpty", [](ParGenRecord& r) { r.CAN_ID = ""; }, 422},
    {"IdTrailingBlank", [](ParGenRecord& r) { r.CAN_ID = "10 "; }, 422},
    {"IdWithDot", [](ParGenRecord& r) { r.CAN_ID = "1.0"; }, 422},
    // 2: start-up delay, only with network start.
    {"Delay256", [](ParGenRecord& r) { r.CAN_NetS = true, r.CAN_Delay = "256"; }, 423},
    {"Delay255", [](ParGenRecord& r) { r.CAN_NetS = true, r.CAN_Delay = "255"; }, std::nullopt},
    {"DelayNegative", [](ParGenRecord& r) { r.CAN_NetS = true, r.CAN_Delay = "-1"; }, 423},
    {"Delay256Unchecked", [](ParGenRecord& r) { r.CAN_Delay = "256"; }, std::nullopt},
    // 3: SDO time-out.
    {"TimeOut100000", [](ParGenRecord& r) { r.CAN_TO_SDO = "100000"; }, std::nullopt},
    {"TimeOut100001", [](ParGenRecord& r) { r.CAN_TO_SDO = "100001"; }, 424},
    {"TimeOutNegative", [](ParGenRecord& r) { r.CAN_TO_SDO = "-1"; }, 424},
    // 4: state register, only with its flag.
    {"State65535", [](ParGenRecord& r) { r.CAN_MB_Start = true, r.CAN_ADD_MB = "65535"; },
     std::nullopt},
    {"State65536", [](ParGenRecord& r) { r.CAN_MB_Start = true, r.CAN_ADD_MB = "65536"; }, 425},
    {"State65536Unchecked", [](ParGenRecord& r) { r.CAN_ADD_MB = "65536"; }, std::nullopt},
    // 5 to 9: node guarding registers, only with node guarding.
    {"Register1_65536", [](ParGenRecord& r) { guard_only(r, "65536", "2"); }, 426},
    {"Register1_65535", [](ParGenRecord& r) { guard_only(r, "65535", "2"); }, std::nullopt},
    {"Registers70000Unchecked",
     [](ParGenRecord& r) { r.CAN_NG_W1 = "70000", r.CAN_NG_W2 = "70000"; }, std::nullopt},
    {"Register1IsState", [](ParGenRecord& r) { state_and_guard(r, "5", "5", "6"); }, 427},
    {"Register1IsStateInHex", [](ParGenRecord& r) { state_and_guard(r, "16", "0x10", "6"); }, 427},
    {"Register1IsStateFlagClear",
     [](ParGenRecord& r) { guard_only(r, "1", "6"); },  // CAN_ADD_MB is "1"
     std::nullopt},
    {"Register1IsStateBeforeRegister2Range",
     [](ParGenRecord& r) { state_and_guard(r, "5", "5", "65536"); }, 427},
    {"Register2_65536", [](ParGenRecord& r) { guard_only(r, "1", "65536"); }, 428},
    {"Register2_65535", [](ParGenRecord& r) { guard_only(r, "1", "65535"); }, std::nullopt},
    {"RegistersEqual", [](ParGenRecord& r) { guard_only(r, "7", "7"); }, 429},
    {"RegistersEqualWithState", [](ParGenRecord& r) { state_and_guard(r, "1", "7", "7"); }, 429},
    {"Register2IsState", [](ParGenRecord& r) { state_and_guard(r, "5", "6", "5"); }, 430},
    {"Register2IsStateFlagClear", [](ParGenRecord& r) { guard_only(r, "6", "1"); }, std::nullopt},
    {"AllThreeDifferent", [](ParGenRecord& r) { state_and_guard(r, "5", "6", "7"); }, std::nullopt},
    // 10: SYNC period, only with SYNC.
    {"SyncZeroDisabled", [](ParGenRecord& r) { r.CAN_SYNC_Time = "0"; }, std::nullopt},
    {"SyncZero", [](ParGenRecord& r) { r.CAN_Enable_SYNC = true, r.CAN_SYNC_Time = "0"; }, 451},
    {"SyncOne", [](ParGenRecord& r) { r.CAN_Enable_SYNC = true, r.CAN_SYNC_Time = "1"; },
     std::nullopt},
    {"Sync4200000", [](ParGenRecord& r) { r.CAN_Enable_SYNC = true, r.CAN_SYNC_Time = "4200000"; },
     std::nullopt},
    {"Sync4200001", [](ParGenRecord& r) { r.CAN_Enable_SYNC = true, r.CAN_SYNC_Time = "4200001"; },
     451},
    // 11: heartbeat, always (the older device does not show it).
    {"Heartbeat60000", [](ParGenRecord& r) { r.CAN_Heartbeat_Time = "60000"; }, std::nullopt},
    {"Heartbeat60001", [](ParGenRecord& r) { r.CAN_Heartbeat_Time = "60001"; }, 453},
    {"Heartbeat70000OlderDevice",
     [](ParGenRecord& r) { r.Device_Type = 0, r.CAN_Heartbeat_Time = "70000"; }, 453},
    // 12: Ethernet configuration index, only with its flag.
    {"EthIndex5FFF",
     [](ParGenRecord& r) {
         // One below the lowest accepted index, 0x6000. The flag has to be set in the same edit,
         // since a clear flag skips the check and even "0" would pass.
         r.CAN_Ethernet_Conf_Enable = true, r.CAN_Ethernet_Conf_SDO_Index = "0x5FFF";
     },
     455},
    {"EthIndex6000Dollar",
     [](ParGenRecord& r) {
         // The dollar sign marks hexadecimal, like 0x. Read as decimal, 6000 would be 0x1770 and
         // fall below the range, so this case also proves how the prefix is read.
         r.CAN_Ethernet_Conf_Enable = true, r.CAN_Ethernet_Conf_SDO_Index = "$6000";
     },
     std::nullopt},
    {"EthIndex6100Dollar",
     [](ParGenRecord& r) {
         r.CAN_Ethernet_Conf_Enable = true, r.CAN_Ethernet_Conf_SDO_Index = "$6100";
     },
     std::nullopt},
    {"EthIndex6FFF",
     [](ParGenRecord& r) {
         // The highest accepted index; 0x7000 in the next case is the first one refused above it.
         r.CAN_Ethernet_Conf_Enable = true, r.CAN_Ethernet_Conf_SDO_Index = "0x6FFF";
     },
     std::nullopt},
    {"EthIndex7000",
     [](ParGenRecord& r) {
         r.CAN_Ethernet_Conf_Enable = true, r.CAN_Ethernet_Conf_SDO_Index = "0x7000";
     },
     455},
    {"EthIndexZeroUnchecked", [](ParGenRecord& r) { r.CAN_Ethernet_Conf_SDO_Index = "0"; },
     std::nullopt},
    // 13 to 24: octets, the gateway only with its flag.
    {"Ip1_256", [](ParGenRecord& r) { r.ETH_IP[0] = "256"; }, 431},
    {"Ip4_256", [](ParGenRecord& r) { r.ETH_IP[3] = "256"; }, 434},
    {"Ip3_Negative", [](ParGenRecord& r) { r.ETH_IP[2] = "-1"; }, 433},
    {"IpAll255",
     [](ParGenRecord& r) {
         // Replaces the four octets at once, so a limit set too low on one of them shows up here.
         // 255 is the top of an octet's range and 256 is refused.
         r.ETH_IP = {"255", "255", "255", "255"};
     },
     std::nullopt},
    {"IpAll0",
     [](ParGenRecord& r) {
         // Zero is the lower limit of an octet, so an address of four zeros passes these checks.
         r.ETH_IP = {"0", "0", "0", "0"};
     },
     std::nullopt},
    {"Mask1_256", [](ParGenRecord& r) { r.ETH_SM[0] = "256"; }, 435},
    {"Mask2_Empty", [](ParGenRecord& r) { r.ETH_SM[1] = ""; }, 436},
    {"Mask4_256", [](ParGenRecord& r) { r.ETH_SM[3] = "256"; }, 438},
    {"Gateway1_256", [](ParGenRecord& r) { r.ETH_EN_GAT = true, r.ETH_GAT[0] = "256"; }, 439},
    {"Gateway4_256", [](ParGenRecord& r) { r.ETH_EN_GAT = true, r.ETH_GAT[3] = "256"; }, 442},
    {"Gateway4_255", [](ParGenRecord& r) { r.ETH_EN_GAT = true, r.ETH_GAT[3] = "255"; },
     std::nullopt},
    {"Gateway256Unchecked",
     [](ParGenRecord& r) {
         // Four texts that would each be refused with the gateway enabled: too large, empty, not a
         // number, negative. ETH_EN_GAT stays clear, so none of them is looked at.
         r.ETH_GAT = {"256", "", "x", "-1"};
     },
     std::nullopt},
    // 25: port.
    {"Port0", [](ParGenRecord& r) { r.ETH_Port = "0"; }, std::nullopt},
    {"Port65535", [](ParGenRecord& r) { r.ETH_Port = "65535"; }, std::nullopt},
    {"Port65536", [](ParGenRecord& r) { r.ETH_Port = "65536"; }, 443},
    {"PortHexFFFFFFFF", [](ParGenRecord& r) { r.ETH_Port = "0xFFFFFFFF"; }, 443},
    // The first failure in the order of the checks wins.
    {"IdAndPort", [](ParGenRecord& r) { r.CAN_ID = "0", r.ETH_Port = "x"; }, 422},
    {"DeviceBeforeId", [](ParGenRecord& r) { r.Device_Type = 5, r.CAN_ID = "0"; }, 456},
    {"IdBeforeBitRate", [](ParGenRecord& r) { r.CAN_BR = 0, r.CAN_ID = "0"; }, 422},
    {"BitRateBeforeTimeOut", [](ParGenRecord& r) { r.CAN_BR = 0, r.CAN_TO_SDO = ""; }, 457},
    {"HeartbeatBeforeIp", [](ParGenRecord& r) { r.CAN_Heartbeat_Time = "", r.ETH_IP[0] = ""; },
     453},
    {"MaskBeforeGateway",
     [](ParGenRecord& r) { r.ETH_SM[3] = "", r.ETH_EN_GAT = true, r.ETH_GAT[0] = ""; }, 438},
};

// The generator turns the entry's name into the last part of the test name, for example
// Cases/ControlloDati.FirstFailureOrPass/IdZero, which can be used as a filter.
INSTANTIATE_TEST_SUITE_P(Cases, ControlloDati, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExitWithoutSaving, QuestionFromTheFormsBlock) {
    language::LangTable texts;
    language::Load_Default_Language(texts);

    const Message question = exit_without_saving(texts);

    // The wording is spelled out instead of being fetched by slot, so a changed or shifted default
    // text at 444 is noticed. Kind, slot and text are compared together.
    EXPECT_EQ(question,
              (Message{MessageKind::Question, 444, "Do you want to exit without saving changes?"}));
}

}  // namespace
}  // namespace plexor::editors
