#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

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
};

// One field of one document, named once below: `sdo_client::IndexA` is the
// IndexA attribute of sdo.xml at its position in the row. The document is
// part of the type, so a reader of one document's rows does not accept
// another document's field, and a misspelt field does not compile.
template <class Document>
struct Field {
    std::size_t index;
    FieldSpec spec;

    constexpr std::string_view name() const { return spec.name; }
    friend constexpr bool operator==(const Field& a, const Field& b) { return a.index == b.index; }
};

// A field of a document chosen at run time (the definition editors serve
// three documents with one model): the typed field it was made from, kept
// with its document. The empty reference names no field.
struct FieldRef {
    const DocumentSpec* document = nullptr;
    std::size_t index = 0;

    constexpr FieldRef() = default;
    template <class Document>
    constexpr FieldRef(Field<Document> field)  // NOLINT(google-explicit-constructor)
        : document(&Document::spec), index(field.index) {}

    constexpr explicit operator bool() const { return document != nullptr; }
    constexpr std::string_view name() const { return document->fields[index].name; }
};

// A document's fields in row order, each checked to sit at its own position.
template <class Document, std::same_as<Field<Document>>... More>
consteval std::array<FieldSpec, 1 + sizeof...(More)> field_list(Field<Document> first,
                                                                More... more) {
    const std::array<Field<Document>, 1 + sizeof...(More)> in_order{first, more...};
    std::array<FieldSpec, 1 + sizeof...(More)> specs{};
    for (std::size_t i = 0; i < in_order.size(); ++i) {
        if (in_order[i].index != i)
            throw "a field is listed away from its position";
        specs[i] = in_order[i].spec;
    }
    return specs;
}

// The number of fields of a document.
template <class Document>
inline constexpr std::size_t kFieldCount = Document::spec.fields.size();

// ParGen.xml: the general parameters, each a child element of the root.
namespace par_gen {
struct Document;
using F = Field<Document>;
inline constexpr F Device_Type{0, {"Device_Type", CellKind::Integer}};
inline constexpr F CAN_ID{1, {"CAN_ID", CellKind::Integer}};
inline constexpr F CAN_BR{2, {"CAN_BR", CellKind::Integer}};
inline constexpr F CAN_OaS{3, {"CAN_OaS", CellKind::Flag}};
inline constexpr F CAN_NetS{4, {"CAN_NetS", CellKind::Flag}};
inline constexpr F CAN_Delay{5, {"CAN_Delay", CellKind::Integer}};
inline constexpr F CAN_TO_SDO{6, {"CAN_TO_SDO", CellKind::Integer}};
inline constexpr F CAN_MB_Start{7, {"CAN_MB_Start", CellKind::Flag}};
inline constexpr F CAN_ADD_MB{8, {"CAN_ADD_MB", CellKind::Integer}};
inline constexpr F CAN_Enable_NG{9, {"CAN_Enable_NG", CellKind::Flag}};
inline constexpr F CAN_NG_W1{10, {"CAN_NG_W1", CellKind::Integer}};
inline constexpr F CAN_NG_W2{11, {"CAN_NG_W2", CellKind::Integer}};
inline constexpr F CAN_Enable_SYNC{12, {"CAN_Enable_SYNC", CellKind::Flag}};
inline constexpr F CAN_SYNC_Time{13, {"CAN_SYNC_Time", CellKind::Integer}};
inline constexpr F CAN_Heartbeat_Time{14, {"CAN_Heartbeat_Time", CellKind::Integer}};
inline constexpr F CAN_Ethernet_Conf_Enable{15, {"CAN_Ethernet_Conf_Enable", CellKind::Flag}};
inline constexpr F CAN_Ethernet_Conf_SDO_Index{16, {"CAN_Ethernet_Conf_SDO_Index", CellKind::Integer}};
inline constexpr F ETH_IP_1{17, {"ETH_IP_1", CellKind::Integer}};
inline constexpr F ETH_IP_2{18, {"ETH_IP_2", CellKind::Integer}};
inline constexpr F ETH_IP_3{19, {"ETH_IP_3", CellKind::Integer}};
inline constexpr F ETH_IP_4{20, {"ETH_IP_4", CellKind::Integer}};
inline constexpr F ETH_SM_1{21, {"ETH_SM_1", CellKind::Integer}};
inline constexpr F ETH_SM_2{22, {"ETH_SM_2", CellKind::Integer}};
inline constexpr F ETH_SM_3{23, {"ETH_SM_3", CellKind::Integer}};
inline constexpr F ETH_SM_4{24, {"ETH_SM_4", CellKind::Integer}};
inline constexpr F ETH_GAT_1{25, {"ETH_GAT_1", CellKind::Integer}};
inline constexpr F ETH_GAT_2{26, {"ETH_GAT_2", CellKind::Integer}};
inline constexpr F ETH_GAT_3{27, {"ETH_GAT_3", CellKind::Integer}};
inline constexpr F ETH_GAT_4{28, {"ETH_GAT_4", CellKind::Integer}};
inline constexpr F ETH_EN_GAT{29, {"ETH_EN_GAT", CellKind::Flag}};
inline constexpr F ETH_Port{30, {"ETH_Port", CellKind::Integer}};
inline constexpr auto kFields = field_list(Device_Type, CAN_ID, CAN_BR, CAN_OaS, CAN_NetS, CAN_Delay, CAN_TO_SDO, CAN_MB_Start, CAN_ADD_MB, CAN_Enable_NG, CAN_NG_W1, CAN_NG_W2, CAN_Enable_SYNC, CAN_SYNC_Time, CAN_Heartbeat_Time, CAN_Ethernet_Conf_Enable, CAN_Ethernet_Conf_SDO_Index, ETH_IP_1, ETH_IP_2, ETH_IP_3, ETH_IP_4, ETH_SM_1, ETH_SM_2, ETH_SM_3, ETH_SM_4, ETH_GAT_1, ETH_GAT_2, ETH_GAT_3, ETH_GAT_4, ETH_EN_GAT, ETH_Port);
}  // namespace par_gen
inline constexpr DocumentSpec kParGen{"ParGen.xml", "GeneralParameter", {}, par_gen::kFields};
struct par_gen::Document {
    static constexpr const DocumentSpec& spec = kParGen;
};

// sdo.xml: the SDO client table. `conf` is computed from the row's cells by
// the SDO client editor.
namespace sdo_client {
struct Document;
using F = Field<Document>;
inline constexpr F conf{0, {"conf", CellKind::Integer}};
inline constexpr F IndexA{1, {"IndexA", CellKind::Integer}};
inline constexpr F SubindexA{2, {"SubindexA", CellKind::Integer, "0"}};
inline constexpr F devIDB{3, {"devIDB", CellKind::Integer}};
inline constexpr F IndexB{4, {"IndexB", CellKind::Integer}};
inline constexpr F SubindexB{5, {"SubindexB", CellKind::Integer}};
inline constexpr F nbyteB{6, {"nbyteB", CellKind::Integer}};
inline constexpr F mnemonico{7, {"mnemonico", CellKind::Text}};
inline constexpr auto kFields = field_list(conf, IndexA, SubindexA, devIDB, IndexB, SubindexB, nbyteB, mnemonico);
}  // namespace sdo_client
inline constexpr DocumentSpec kSdo{"sdo.xml", "sdo", "row", sdo_client::kFields};
struct sdo_client::Document {
    static constexpr const DocumentSpec& spec = kSdo;
};

// sdo_server.xml: the SDO server table.
namespace sdo_server {
struct Document;
using F = Field<Document>;
inline constexpr F Address{0, {"Address", CellKind::Integer}};
inline constexpr F HiWord{1, {"HiWord", CellKind::Integer}};
inline constexpr F LoWord{2, {"LoWord", CellKind::Integer}};
inline constexpr F R_W{3, {"R_W", CellKind::Text}};
inline constexpr F Index{4, {"Index", CellKind::Integer}};
inline constexpr F SubIndex{5, {"SubIndex", CellKind::Integer}};
inline constexpr F nByte{6, {"nByte", CellKind::Integer}};
inline constexpr F Mnemonic{7, {"Mnemonic", CellKind::Text}};
inline constexpr auto kFields = field_list(Address, HiWord, LoWord, R_W, Index, SubIndex, nByte, Mnemonic);
}  // namespace sdo_server
inline constexpr DocumentSpec kSdoServer{"sdo_server.xml", "SDO_Server", "row", sdo_server::kFields};
struct sdo_server::Document {
    static constexpr const DocumentSpec& spec = kSdoServer;
};

// emcydef.xml: the emergency frames.
namespace emcy_def {
struct Document;
using F = Field<Document>;
inline constexpr F ID_EMCY{0, {"ID_EMCY", CellKind::Integer}};
inline constexpr F EMCY_Error_Code{1, {"EMCY_Error_Code", CellKind::Integer}};
inline constexpr F Error_Register{2, {"Error_Register", CellKind::Integer}};
inline constexpr F Mnemonic{3, {"Mnemonic", CellKind::Text}};
inline constexpr auto kFields = field_list(ID_EMCY, EMCY_Error_Code, Error_Register, Mnemonic);
}  // namespace emcy_def
inline constexpr DocumentSpec kEmcyDef{"emcydef.xml", "EMCY", "row", emcy_def::kFields};
struct emcy_def::Document {
    static constexpr const DocumentSpec& spec = kEmcyDef;
};

// emcyword.xml: the registers of each emergency frame, one frame element per
// emergency row and the registers inside it.
namespace emcy_word {
struct Document;
using F = Field<Document>;
inline constexpr F Dati_Word{0, {"Dati_Word", CellKind::Integer}};
inline constexpr F Dati_Byte{1, {"Dati_Byte", CellKind::Integer}};
inline constexpr auto kFields = field_list(Dati_Word, Dati_Byte);
}  // namespace emcy_word
inline constexpr DocumentSpec kEmcyWord{"emcyword.xml", "EMCY_Word", "Dati", emcy_word::kFields, "EMCY_ROW"};
struct emcy_word::Document {
    static constexpr const DocumentSpec& spec = kEmcyWord;
};

// rpdodef.xml: the receive PDOs.
namespace rpdo_def {
struct Document;
using F = Field<Document>;
inline constexpr F cobid{0, {"cobid", CellKind::Integer}};
inline constexpr F id_dev_orig{1, {"id_dev_orig", CellKind::Integer, "1"}};
inline constexpr F dimension{2, {"dimension", CellKind::Integer}};
inline constexpr F posind{3, {"posind", CellKind::Integer, "0"}};
inline constexpr F n_tpdo{4, {"n_tpdo", CellKind::Integer, "0"}};
inline constexpr F TimeOut{5, {"TimeOut", CellKind::Integer}};
inline constexpr F Mnemonic{6, {"Mnemonic", CellKind::Text}};
inline constexpr auto kFields = field_list(cobid, id_dev_orig, dimension, posind, n_tpdo, TimeOut, Mnemonic);
}  // namespace rpdo_def
inline constexpr DocumentSpec kRpdoDef{"rpdodef.xml", "rpdodef", "row", rpdo_def::kFields};
struct rpdo_def::Document {
    static constexpr const DocumentSpec& spec = kRpdoDef;
};

// sdopdo.xml: the registers mapped into the receive PDOs.
namespace sdo_pdo {
struct Document;
using F = Field<Document>;
inline constexpr F index{0, {"index", CellKind::Integer}};
inline constexpr F subindex{1, {"subindex", CellKind::Integer, "0"}};
inline constexpr F nrpdo{2, {"nrpdo", CellKind::Integer}};
inline constexpr F poscomp{3, {"poscomp", CellKind::Integer}};
inline constexpr auto kFields = field_list(index, subindex, nrpdo, poscomp);
}  // namespace sdo_pdo
inline constexpr DocumentSpec kSdoPdo{"sdopdo.xml", "sdopdo", "row", sdo_pdo::kFields};
struct sdo_pdo::Document {
    static constexpr const DocumentSpec& spec = kSdoPdo;
};

// Transmit_Pdo.xml: the transmit PDOs. The root is spelled as the device's
// tools have always written it.
namespace transmit_pdo {
struct Document;
using F = Field<Document>;
inline constexpr F COB_ID{0, {"COB-ID", CellKind::Integer}};
inline constexpr F Dimension{1, {"Dimension", CellKind::Integer}};
inline constexpr F SMA{2, {"SMA", CellKind::Integer}};
inline constexpr F OnChange{3, {"OnChange", CellKind::Flag}};
inline constexpr F OnTimer{4, {"OnTimer", CellKind::Flag}};
inline constexpr F Timer{5, {"Timer", CellKind::Integer}};
inline constexpr F Mnemonic{6, {"Mnemonic", CellKind::Text}};
inline constexpr auto kFields = field_list(COB_ID, Dimension, SMA, OnChange, OnTimer, Timer, Mnemonic);
}  // namespace transmit_pdo
inline constexpr DocumentSpec kTransmitPdo{"Transmit_Pdo.xml", "Trasmit_PDO", "row", transmit_pdo::kFields};
struct transmit_pdo::Document {
    static constexpr const DocumentSpec& spec = kTransmitPdo;
};

// Transmit_PDO_Define.xml: the registers mapped into the transmit PDOs.
namespace transmit_pdo_define {
struct Document;
using F = Field<Document>;
inline constexpr F Index{0, {"Index", CellKind::Integer}};
inline constexpr F NrPdo{1, {"NrPdo", CellKind::Integer}};
inline constexpr F PosComp{2, {"PosComp", CellKind::Integer}};
inline constexpr F Send_on_Write{3, {"Send_on_Write", CellKind::Integer}};
inline constexpr auto kFields = field_list(Index, NrPdo, PosComp, Send_on_Write);
}  // namespace transmit_pdo_define
inline constexpr DocumentSpec kTransmitPdoDefine{"Transmit_PDO_Define.xml", "Transmit_PDO_Define", "row", transmit_pdo_define::kFields};
struct transmit_pdo_define::Document {
    static constexpr const DocumentSpec& spec = kTransmitPdoDefine;
};

// NodeGuard.xml: the guarded nodes.
namespace node_guard {
struct Document;
using F = Field<Document>;
inline constexpr F NodeID{0, {"NodeID", CellKind::Integer}};
inline constexpr F GuardTime{1, {"GuardTime", CellKind::Integer}};
inline constexpr F LifeTimeFactor{2, {"LifeTimeFactor", CellKind::Integer}};
inline constexpr F Mnemonic{3, {"Mnemonic", CellKind::Text}};
inline constexpr auto kFields = field_list(NodeID, GuardTime, LifeTimeFactor, Mnemonic);
}  // namespace node_guard
inline constexpr DocumentSpec kNodeGuard{"NodeGuard.xml", "Node_Guarding", "row", node_guard::kFields};
struct node_guard::Document {
    static constexpr const DocumentSpec& spec = kNodeGuard;
};
// The ten documents of a configuration, in the order the workspace lists
// their paths and the compiler loads them.
inline constexpr std::array<const DocumentSpec*, 10> kAllDocuments{
    &kParGen,  &kSdo,    &kSdoServer,   &kEmcyDef,           &kEmcyWord,
    &kRpdoDef, &kSdoPdo, &kTransmitPdo, &kTransmitPdoDefine, &kNodeGuard};

// The folder of a configuration that receives the device images.
inline constexpr std::string_view kBinFolder = "bin";

}  // namespace plexor::documents
