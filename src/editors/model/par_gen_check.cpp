/*
 * Decides whether the communication parameters may be saved, and builds the message to show when
 * they may not. first_failure walks the checks and yields the language block entry of the first
 * one that fails; that number then selects both the message text and the name of the element to
 * blame. confirm_par_gen runs the checks before writing, so a refused record leaves the file
 * untouched. Values that depend on a switched-off option are not checked.
 */
#include "editors/model/par_gen_check.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "common/int_text.h"
#include "documents/document_specs.h"

namespace plexor::editors {
namespace {

// Entries of the form's language block holding the check messages.
constexpr int kDeviceId = 22;
constexpr int kDelay = 23;
constexpr int kSdoTimeOut = 24;
constexpr int kStateRegister = 25;
constexpr int kNodeGuardRegister1 = 26;
constexpr int kStateEqualsRegister1 = 27;
constexpr int kNodeGuardRegister2 = 28;
constexpr int kRegister1EqualsRegister2 = 29;
constexpr int kStateEqualsRegister2 = 30;
// Each address takes four consecutive entries, 31 to 34, 35 to 38 and 39 to 42, one for each
// octet. The code reaches the later three by adding to the first, so these blocks must stay
// unbroken.
constexpr int kIpOctet1 = 31;
constexpr int kMaskOctet1 = 35;
constexpr int kGatewayOctet1 = 39;
constexpr int kPort = 43;
constexpr int kExitWithoutSaving = 44;
constexpr int kSyncTime = 51;
constexpr int kHeartbeat = 53;
constexpr int kEthernetConfIndex = 55;
constexpr int kNoDevice = 56;
constexpr int kNoBitRate = 57;

// Invalid text counts as -1, which no range admits.
std::int32_t value_of(std::string_view text) {
    // The -1 works as a marker only while every range starts at 0 or above.
    return int_text_or(text, -1);
}

bool in_range(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

bool in_range(std::string_view text, std::int32_t low, std::int32_t high) {
    return in_range(value_of(text), low, high);
}

// Entries count from the start of the form's block, so entry 22 is slot 422.
Message refusal(const language::LangTable& texts, int entry) {
    const int slot = kParGenSlot + entry;
    return error_message(slot, texts.text(slot));
}

// The first of the entries for the four octets whose value is no octet.
std::optional<int> first_bad_octet(const std::array<std::string, 4>& octets, int first_entry) {
    // For an IP address of 192, 168, 300, 1 the third octet fails at i = 2, which gives entry 31 +
    // 2 = 33.
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (!in_range(octets[i], 0, 255))
            return first_entry + static_cast<int>(i);
    }
    return std::nullopt;
}

// The entry of the first failed check, top of the form first.
std::optional<int> first_failure(const ParGenRecord& r) {
    // A list showing no valid item: the user never saw the stored number,
    // so it is not written back.
    if (device_position(r) < 0)
        return kNoDevice;
    if (!in_range(r.CAN_ID, 1, 127))
        return kDeviceId;
    if (bit_rate_position(r) < 0)
        return kNoBitRate;
    // The delay counts only with CAN_NetS set; otherwise its text is saved unchecked.
    if (r.CAN_NetS && !in_range(r.CAN_Delay, 0, 255))
        return kDelay;
    if (!in_range(r.CAN_TO_SDO, 0, 100000))
        return kSdoTimeOut;

    // Stays empty while CAN_MB_Start is off. An empty optional equals no number, so the two
    // comparisons with the node guard registers below then never refuse.
    std::optional<std::int32_t> state_register;
    if (r.CAN_MB_Start) {
        state_register = value_of(r.CAN_ADD_MB);
        if (!in_range(*state_register, 0, 65535))
            return kStateRegister;
    }
    if (r.CAN_Enable_NG) {
        // Each register passes its range check before it is compared, so two invalid texts, both
        // -1, are reported as out of range and not as equal. The comparison is between parsed
        // numbers, not typed texts.
        const std::int32_t register1 = value_of(r.CAN_NG_W1);
        if (!in_range(register1, 0, 65535))
            return kNodeGuardRegister1;
        if (state_register == register1)
            return kStateEqualsRegister1;
        const std::int32_t register2 = value_of(r.CAN_NG_W2);
        if (!in_range(register2, 0, 65535))
            return kNodeGuardRegister2;
        // With state register 5 and both node guard registers 6, this check refuses with entry 29.
        // Had register 1 been 5, entry 27 would have been returned before register 2 was read.
        if (register2 == register1)
            return kRegister1EqualsRegister2;
        if (state_register == register2)
            return kStateEqualsRegister2;
    }

    if (r.CAN_Enable_SYNC && !in_range(r.CAN_SYNC_Time, 1, 4200000))
        return kSyncTime;
    if (!in_range(r.CAN_Heartbeat_Time, 0, 60000))
        return kHeartbeat;
    // Both ends are admitted: 0x6000 and 0x6FFF pass, 0x7000 does not.
    if (r.CAN_Ethernet_Conf_Enable && !in_range(r.CAN_Ethernet_Conf_SDO_Index, 0x6000, 0x6FFF))
        return kEthernetConfIndex;

    if (const auto bad = first_bad_octet(r.ETH_IP, kIpOctet1))
        return bad;
    if (const auto bad = first_bad_octet(r.ETH_SM, kMaskOctet1))
        return bad;
    // The gateway's octets matter only when the gateway is enabled; the address and the mask are
    // checked regardless.
    if (r.ETH_EN_GAT) {
        if (const auto bad = first_bad_octet(r.ETH_GAT, kGatewayOctet1))
            return bad;
    }
    if (!in_range(r.ETH_Port, 0, 65535))
        return kPort;
    return std::nullopt;
}

// The element holding the value that the check of `entry` refuses.
std::string_view element_of(int entry) {
    namespace par_gen = documents::par_gen;
    // The names stand in octet order, matching the consecutive message entries, so an entry's
    // distance from its block's first one is the index here.
    static constexpr std::array kIp{par_gen::ETH_IP_1, par_gen::ETH_IP_2, par_gen::ETH_IP_3,
                                    par_gen::ETH_IP_4};
    static constexpr std::array kMask{par_gen::ETH_SM_1, par_gen::ETH_SM_2, par_gen::ETH_SM_3,
                                      par_gen::ETH_SM_4};
    static constexpr std::array kGateway{par_gen::ETH_GAT_1, par_gen::ETH_GAT_2, par_gen::ETH_GAT_3,
                                         par_gen::ETH_GAT_4};
    if (entry >= kIpOctet1 && entry < kIpOctet1 + 4)
        return kIp[static_cast<std::size_t>(entry - kIpOctet1)].name();
    // Entry 36 is 36 - 35 = 1, the second octet of the mask.
    if (entry >= kMaskOctet1 && entry < kMaskOctet1 + 4)
        return kMask[static_cast<std::size_t>(entry - kMaskOctet1)].name();
    if (entry >= kGatewayOctet1 && entry < kGatewayOctet1 + 4)
        return kGateway[static_cast<std::size_t>(entry - kGatewayOctet1)].name();
    switch (entry) {
        case kNoDevice:
            return par_gen::Device_Type.name();
        case kDeviceId:
            return par_gen::CAN_ID.name();
        case kNoBitRate:
            return par_gen::CAN_BR.name();
        case kDelay:
            return par_gen::CAN_Delay.name();
        case kSdoTimeOut:
            return par_gen::CAN_TO_SDO.name();
        case kStateRegister:
            return par_gen::CAN_ADD_MB.name();
        case kNodeGuardRegister1:
        // When two registers collide, the one checked later takes the blame: register 1 against
        // the state register, register 2 against either.
        case kStateEqualsRegister1:
            return par_gen::CAN_NG_W1.name();
        case kNodeGuardRegister2:
        case kRegister1EqualsRegister2:
        case kStateEqualsRegister2:
            return par_gen::CAN_NG_W2.name();
        case kSyncTime:
            return par_gen::CAN_SYNC_Time.name();
        case kHeartbeat:
            return par_gen::CAN_Heartbeat_Time.name();
        case kEthernetConfIndex:
            return par_gen::CAN_Ethernet_Conf_SDO_Index.name();
        case kPort:
            return par_gen::ETH_Port.name();
        // Entries that first_failure does not return, such as the exit question, have no element.
        // A new check needs a case above, or its refusal will name none.
        default:
            return {};
    }
}

}  // namespace

// Message and element come from the same entry, so they describe the same value. Only the first
// failure is reported; the next shows up once that one is corrected.
std::optional<ParGenRefusal> first_refusal(const ParGenRecord& record,
                                           const language::LangTable& texts) {
    if (const auto entry = first_failure(record))
        return ParGenRefusal{refusal(texts, *entry), element_of(*entry)};
    return std::nullopt;
}

// Runs the same checks for callers that need the message but not the element.
std::optional<Message> Controllo_Dati(const ParGenRecord& record,
                                      const language::LangTable& texts) {
    if (auto refused = first_refusal(record, texts))
        return std::move(refused->message);
    return std::nullopt;
}

// An empty result means that the record passed and was written. A returned message is either a
// refusal, with nothing written, or the failure of the write itself.
std::optional<Message> confirm_par_gen(const std::filesystem::path& file,
                                       const ParGenRecord& record,
                                       const language::LangTable& texts) {
    if (auto refused = Controllo_Dati(record, texts))
        return refused;
    return save_par_gen(file, record);
}

// Only builds the question, from slot 444; asking it and acting on the answer are left to the
// caller.
Message exit_without_saving(const language::LangTable& texts) {
    const int slot = kParGenSlot + kExitWithoutSaving;
    return Message{MessageKind::Question, slot, texts.text(slot)};
}

}  // namespace plexor::editors
