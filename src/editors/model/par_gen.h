#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/message.h"
#include "common/xml_doc.h"
#include "language/lang_table.h"

namespace plexor::editors {

// The communication parameters of a configuration, as the form shows them.
// Typed values stay the text the user typed (the readers parse them as
// integer text); flags are check boxes; the two lists keep the stored number,
// which may lie outside the list when the file says so.
struct ParGenRecord {
    std::int32_t Device_Type = 0;  // list position: 0 the older device, 1 the newer
    std::string CAN_ID = "10";
    std::int32_t CAN_BR = 8;  // list position + 1: 1 = 20K .. 8 = 1000K
    bool CAN_OaS = false;
    bool CAN_NetS = false;
    std::string CAN_Delay = "0";
    std::string CAN_TO_SDO = "10000";
    bool CAN_MB_Start = false;
    std::string CAN_ADD_MB = "1";
    bool CAN_Enable_NG = false;
    std::string CAN_NG_W1 = "0";
    std::string CAN_NG_W2 = "0";
    bool CAN_Enable_SYNC = false;
    std::string CAN_SYNC_Time = "0";
    std::string CAN_Heartbeat_Time = "1000";
    bool CAN_Ethernet_Conf_Enable = false;
    std::string CAN_Ethernet_Conf_SDO_Index = "0x6100";
    std::array<std::string, 4> ETH_IP = {"192", "168", "0", "5"};
    std::array<std::string, 4> ETH_SM = {"255", "255", "255", "0"};
    std::array<std::string, 4> ETH_GAT = {"192", "168", "0", "1"};
    bool ETH_EN_GAT = false;
    std::string ETH_Port = "502";

    friend bool operator==(const ParGenRecord&, const ParGenRecord&) = default;
};

// Entry e of the form's language block is slot kParGenSlot + e.
inline constexpr int kParGenSlot = 400;

inline constexpr int kDeviceCount = 2;
inline constexpr int kBitRateCount = 8;

// The list positions the form selects; -1 when the stored number names no
// item of the list.
int device_position(const ParGenRecord& record);
int bit_rate_position(const ParGenRecord& record);

// The newer device has SYNC, heartbeat and Ethernet configuration by SDO.
inline bool shows_newer_device_rows(int device_position) {
    return device_position != 0;
}

struct ParGenLoad {
    ParGenRecord record;
    // Set when the file exists but is no readable document: the record then
    // holds the defaults, and the user should know before OK replaces it.
    std::optional<Message> problem;
};

// Reads ParGen.xml: a missing file gives every default; each missing element
// gives its own default; flags are set only by the text "1"; the lists take
// the stored number (default for text that is no integer text); every other
// text is taken as it stands.
ParGenLoad load_par_gen(const std::filesystem::path& file, const language::LangTable& texts);
// The same from the document already loaded; `file` names it in the message.
ParGenLoad load_par_gen(const std::filesystem::path& file, const LoadedDocument& document,
                        const language::LangTable& texts);

// The texts of the 31 elements in the document's order.
std::vector<std::string> par_gen_texts(const ParGenRecord& record);

// Writes the whole document; the message to show when it cannot be written.
std::optional<Message> save_par_gen(const std::filesystem::path& file, const ParGenRecord& record);

}  // namespace plexor::editors
