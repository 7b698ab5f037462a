#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace plexor::documents {

// How a cell's text is read: free text, integer text (decimal or one of the
// hexadecimal prefixes), or a flag ("Y"/"N" in tables, "1"/"0" in ParGen.xml).
enum class CellKind { Text, Integer, Flag };

// One value of a row (an attribute) or of ParGen.xml (a child element of the
// root). `written` is the text an editor writes whatever the user typed, for
// the columns the user never sees (empty: the cell's text).
struct FieldSpec {
    std::string_view name;
    CellKind kind = CellKind::Integer;
    std::string_view written = {};
};

// One configuration document, described once: its file in the configuration
// folder, its root element, the element of each row and the row's values in
// the order they are written. `frame` is set only for emcyword.xml, whose
// root holds one frame element per emergency row and the rows inside them.
// ParGen.xml has no row element: its fields are child elements of the root.
struct DocumentSpec {
    std::string_view file;
    std::string_view root;
    std::string_view row;
    std::span<const FieldSpec> fields;
    std::string_view frame = {};

    bool has_rows() const { return !row.empty(); }
    bool has_frames() const { return !frame.empty(); }
    // Position of `name` among the fields; fields.size() when absent.
    std::size_t field_index(std::string_view name) const;
};

namespace fields {
using enum CellKind;

inline constexpr std::array<FieldSpec, 31> kParGen{{
    {"Device_Type", Integer},
    {"CAN_ID", Integer},
    {"CAN_BR", Integer},
    {"CAN_OaS", Flag},
    {"CAN_NetS", Flag},
    {"CAN_Delay", Integer},
    {"CAN_TO_SDO", Integer},
    {"CAN_MB_Start", Flag},
    {"CAN_ADD_MB", Integer},
    {"CAN_Enable_NG", Flag},
    {"CAN_NG_W1", Integer},
    {"CAN_NG_W2", Integer},
    {"CAN_Enable_SYNC", Flag},
    {"CAN_SYNC_Time", Integer},
    {"CAN_Heartbeat_Time", Integer},
    {"CAN_Ethernet_Conf_Enable", Flag},
    {"CAN_Ethernet_Conf_SDO_Index", Integer},
    {"ETH_IP_1", Integer},
    {"ETH_IP_2", Integer},
    {"ETH_IP_3", Integer},
    {"ETH_IP_4", Integer},
    {"ETH_SM_1", Integer},
    {"ETH_SM_2", Integer},
    {"ETH_SM_3", Integer},
    {"ETH_SM_4", Integer},
    {"ETH_GAT_1", Integer},
    {"ETH_GAT_2", Integer},
    {"ETH_GAT_3", Integer},
    {"ETH_GAT_4", Integer},
    {"ETH_EN_GAT", Flag},
    {"ETH_Port", Integer},
}};

// `conf` is computed from the row's cells by the SDO client editor.
inline constexpr std::array<FieldSpec, 8> kSdo{{
    {"conf", Integer},
    {"IndexA", Integer},
    {"SubindexA", Integer, "0"},
    {"devIDB", Integer},
    {"IndexB", Integer},
    {"SubindexB", Integer},
    {"nbyteB", Integer},
    {"mnemonico", Text},
}};

inline constexpr std::array<FieldSpec, 8> kSdoServer{{
    {"Address", Integer},
    {"HiWord", Integer},
    {"LoWord", Integer},
    {"R_W", Text},
    {"Index", Integer},
    {"SubIndex", Integer},
    {"nByte", Integer},
    {"Mnemonic", Text},
}};

inline constexpr std::array<FieldSpec, 4> kNodeGuard{{
    {"NodeID", Integer},
    {"GuardTime", Integer},
    {"LifeTimeFactor", Integer},
    {"Mnemonic", Text},
}};

inline constexpr std::array<FieldSpec, 4> kEmcyDef{{
    {"ID_EMCY", Integer},
    {"EMCY_Error_Code", Integer},
    {"Error_Register", Integer},
    {"Mnemonic", Text},
}};

inline constexpr std::array<FieldSpec, 7> kRpdoDef{{
    {"cobid", Integer},
    {"id_dev_orig", Integer, "1"},
    {"dimension", Integer},
    {"posind", Integer, "0"},
    {"n_tpdo", Integer, "0"},
    {"TimeOut", Integer},
    {"Mnemonic", Text},
}};

inline constexpr std::array<FieldSpec, 7> kTransmitPdo{{
    {"COB-ID", Integer},
    {"Dimension", Integer},
    {"SMA", Integer},
    {"OnChange", Flag},
    {"OnTimer", Flag},
    {"Timer", Integer},
    {"Mnemonic", Text},
}};

inline constexpr std::array<FieldSpec, 2> kEmcyWord{{
    {"Dati_Word", Integer},
    {"Dati_Byte", Integer},
}};

inline constexpr std::array<FieldSpec, 4> kSdoPdo{{
    {"index", Integer},
    {"subindex", Integer, "0"},
    {"nrpdo", Integer},
    {"poscomp", Integer},
}};

inline constexpr std::array<FieldSpec, 4> kTransmitPdoDefine{{
    {"Index", Integer},
    {"NrPdo", Integer},
    {"PosComp", Integer},
    {"Send_on_Write", Integer},
}};

}  // namespace fields

inline constexpr DocumentSpec kParGen{"ParGen.xml", "GeneralParameter", {}, fields::kParGen};
inline constexpr DocumentSpec kSdo{"sdo.xml", "sdo", "row", fields::kSdo};
inline constexpr DocumentSpec kSdoServer{"sdo_server.xml", "SDO_Server", "row", fields::kSdoServer};
inline constexpr DocumentSpec kEmcyDef{"emcydef.xml", "EMCY", "row", fields::kEmcyDef};
inline constexpr DocumentSpec kEmcyWord{"emcyword.xml", "EMCY_Word", "Dati", fields::kEmcyWord,
                                        "EMCY_ROW"};
inline constexpr DocumentSpec kRpdoDef{"rpdodef.xml", "rpdodef", "row", fields::kRpdoDef};
inline constexpr DocumentSpec kSdoPdo{"sdopdo.xml", "sdopdo", "row", fields::kSdoPdo};
// The root is spelled as the device's tools have always written it.
inline constexpr DocumentSpec kTransmitPdo{"Transmit_Pdo.xml", "Trasmit_PDO", "row",
                                           fields::kTransmitPdo};
inline constexpr DocumentSpec kTransmitPdoDefine{"Transmit_PDO_Define.xml", "Transmit_PDO_Define",
                                                 "row", fields::kTransmitPdoDefine};
inline constexpr DocumentSpec kNodeGuard{"NodeGuard.xml", "Node_Guarding", "row",
                                         fields::kNodeGuard};

// The ten documents of a configuration, in the order the workspace lists
// their paths and the compiler loads them.
inline constexpr std::array<const DocumentSpec*, 10> kAllDocuments{
    &kParGen,  &kSdo,    &kSdoServer,   &kEmcyDef,           &kEmcyWord,
    &kRpdoDef, &kSdoPdo, &kTransmitPdo, &kTransmitPdoDefine, &kNodeGuard};

// The document of the configuration in `project_dir` that writing `target`
// would replace, if any: the same file through another spelling, a link or a
// second name included. An output written there would leave a configuration
// that no longer compiles.
std::optional<std::string_view> replaced_document(const std::filesystem::path& project_dir,
                                                  const std::filesystem::path& target);

// The folder of a configuration that receives the device images.
inline constexpr std::string_view kBinFolder = "bin";

}  // namespace plexor::documents
