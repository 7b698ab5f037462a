#include "compiler/config_loader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/document_values.h"
#include "workspace/workspace.h"

namespace plexor::compiler {
namespace {

// Values keep their low-order bits in their field; a negative value its two's
// complement.
std::uint8_t cut8(std::int32_t v) {
    return static_cast<std::uint8_t>(v);
}
std::uint16_t cut16(std::int32_t v) {
    return static_cast<std::uint16_t>(v);
}
std::uint32_t cut32(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

CompileError table_full(const char* document, int row, int item, std::string_view table,
                        std::size_t capacity) {
    return located_error(document, row, item, {}, {},
                         "the device's " + std::string(table) + " holds at most " +
                             std::to_string(capacity) +
                             " rows, so the configuration cannot be compiled");
}

std::uint8_t high_nibble(std::int32_t packed) {
    return static_cast<std::uint8_t>((packed >> 4) & 15);
}
std::uint8_t low_nibble(std::int32_t packed) {
    return static_cast<std::uint8_t>(packed & 15);
}

// The receive and transmit PDO map documents differ only in their attribute
// names and in Send_on_Write.
struct MapAttributes {
    const char* document;
    const char* table;
    std::string_view pdo;
    std::string_view index;
    std::string_view position;
    std::string_view send_on_write;  // empty: not read
};

std::optional<CompileError> read_map(const TableDocument& document, const MapAttributes& names,
                                     std::size_t pdo_count, FixedTable<MapRow>& map) {
    if (pdo_count == 0 || !document.loaded())
        return std::nullopt;
    for (std::size_t i = 0; i < document.rows.size(); ++i) {
        const RowView row = document.rows[i];
        const int row_number = static_cast<int>(i) + 1;
        const std::int64_t pdo = std::int64_t{attribute_or(row, names.pdo, -1)} - 1;
        if (pdo < 0 || pdo >= static_cast<std::int64_t>(pdo_count))
            continue;
        const std::int32_t position = attribute_or(row, names.position, 0);
        MapRow entry;
        entry.Register = cut16(attribute_or(row, names.index, 100));
        entry.Hi_Pos = high_nibble(position);
        entry.Lo_Pos = low_nibble(position);
        entry.Frame = static_cast<std::uint8_t>(pdo);
        if (!names.send_on_write.empty())
            entry.Send_on_Write = cut8(attribute_or(row, names.send_on_write, 0));
        if (!map.append(entry))
            return table_full(names.document, row_number, 0, names.table, map.capacity());
    }
    return std::nullopt;
}

}  // namespace

void Reset_Parameters(DeviceParameters& parameters) {
    parameters = DeviceParameters{};
}

void Read_General_Parameters(DeviceParameters& p, const LoadedDocument& par_gen) {
    if (!par_gen.loaded())
        return;
    const pugi::xml_node root = document_root(par_gen.doc);

    p.CAN_Node_ID = cut32(element_or(root, "CAN_ID", 10));
    static constexpr std::uint32_t kBitRates[] = {20000,  50000,  100000, 125000,
                                                  250000, 500000, 800000, 1000000};
    const std::int32_t rate = element_or(root, "CAN_BR", 0);
    p.CAN_Bit_Rate = rate >= 1 && rate <= 8 ? kBitRates[rate - 1] : 1000000;

    p.CAN_Flags = 0;
    if (element_flag(root, "CAN_OaS"))
        p.CAN_Flags |= kFlagOperationalAtStart;
    if (element_flag(root, "CAN_NetS"))
        p.CAN_Flags |= kFlagNetworkStart;
    if (element_flag(root, "CAN_MB_Start"))
        p.CAN_Flags |= kFlagStateOnModbus;
    if (element_flag(root, "CAN_Enable_NG"))
        p.CAN_Flags |= kFlagNodeGuarding;

    // Seconds and milliseconds become milliseconds and microseconds; the
    // product wraps like the 32-bit field it goes into.
    p.CAN_Start_Delay = cut32(element_or(root, "CAN_Delay", 10)) * 1000u;
    p.SDO_Timeout = cut32(element_or(root, "CAN_TO_SDO", 10000));
    p.State_Register = cut32(element_or(root, "CAN_ADD_MB", 1));
    p.NG_Register_1 = cut32(element_or(root, "CAN_NG_W1", 2));
    p.NG_Register_2 = cut32(element_or(root, "CAN_NG_W2", 3));
    p.SYNC_Enable = element_flag(root, "CAN_Enable_SYNC") ? 1 : 0;
    p.SYNC_Time = cut32(element_or(root, "CAN_SYNC_Time", 0)) * 1000u;
    p.Heartbeat_Time = cut32(element_or(root, "CAN_Heartbeat_Time", 1000));
    p.Eth_Conf_Enable = element_flag(root, "CAN_Ethernet_Conf_Enable") ? 1 : 0;
    p.Eth_Conf_SDO_Index = cut32(element_or(root, "CAN_Ethernet_Conf_SDO_Index", 0x6100));

    static constexpr const char* kIp[] = {"ETH_IP_1", "ETH_IP_2", "ETH_IP_3", "ETH_IP_4"};
    static constexpr const char* kMask[] = {"ETH_SM_1", "ETH_SM_2", "ETH_SM_3", "ETH_SM_4"};
    static constexpr const char* kGateway[] = {"ETH_GAT_1", "ETH_GAT_2", "ETH_GAT_3", "ETH_GAT_4"};
    static constexpr std::int32_t kIpDefault[] = {192, 168, 0, 10};
    static constexpr std::int32_t kMaskDefault[] = {255, 255, 255, 0};
    static constexpr std::int32_t kGatewayDefault[] = {192, 168, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        p.IP_Address[i] = cut8(element_or(root, kIp[i], kIpDefault[i]));
        p.Subnet_Mask[i] = cut8(element_or(root, kMask[i], kMaskDefault[i]));
        p.Gateway[i] = cut8(element_or(root, kGateway[i], kGatewayDefault[i]));
    }
    // No gateway in use: the device expects the broadcast address.
    const auto gateway_enabled = child_text(root, "ETH_EN_GAT");
    if (!gateway_enabled || *gateway_enabled == "0")
        p.Gateway = {255, 255, 255, 255};

    p.TCP_Port = cut16(element_or(root, "ETH_Port", 502));
    p.TCP_Port_2 = p.TCP_Port;
}

std::optional<CompileError> Read_SDO_Client(CompileModel& model, const ProjectDocuments& docs) {
    if (!docs.Sdo.loaded())
        return std::nullopt;
    auto& table = model.Tables.SDO_Client_Table;
    for (std::size_t i = 0; i < docs.Sdo.rows.size(); ++i) {
        const RowView row = docs.Sdo.rows[i];
        const int row_number = static_cast<int>(i) + 1;
        SdoClientRow entry;
        entry.conf = cut8(attribute_or(row, "conf", 0));
        entry.IndexA = cut16(attribute_or(row, "IndexA", 0));
        entry.devIDB = cut8(attribute_or(row, "devIDB", 0));
        entry.IndexB = cut16(attribute_or(row, "IndexB", 0));
        entry.SubindexB = cut8(attribute_or(row, "SubindexB", 0));
        entry.nbyteB = cut8(attribute_or(row, "nbyteB", 0));
        if (!table.append(entry))
            return table_full(workspace::kSdoFile, row_number, 0, "SDO client table",
                              table.capacity());
    }
    return std::nullopt;
}

std::optional<CompileError> Read_SDO_Server(CompileModel& model, const ProjectDocuments& docs) {
    if (!docs.Sdo_Server.loaded())
        return std::nullopt;
    CompileTables& tables = model.Tables;
    const DocumentRows& rows = docs.Sdo_Server.rows;

    // Objects are numbered in the order of their first row; each takes nByte
    // bytes of the device's server data area.
    std::uint32_t running_offset = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView row = rows[i];
        const int row_number = static_cast<int>(i) + 1;
        const std::uint16_t index = cut16(attribute_or(row, "Index", 0x2000));
        const std::uint8_t sub_index = cut8(attribute_or(row, "SubIndex", 0));
        const std::uint8_t size = cut8(attribute_or(row, "nByte", 4));
        if (Find_Server_Offset(tables, index, sub_index) >= 0)
            continue;
        const SdoServerObjectRow entry{index, sub_index, size,
                                       static_cast<std::uint16_t>(running_offset)};
        if (!append_server_object(tables, entry))
            return table_full(workspace::kSdoServerFile, row_number, 0, "SDO server object table",
                              tables.SDO_Server_Object_Table.capacity());
        running_offset += size;
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowView row = rows[i];
        const int row_number = static_cast<int>(i) + 1;
        SdoServerRegisterRow entry;
        entry.Address = cut16(attribute_or(row, "Address", 100));
        entry.HiWord = cut8(attribute_or(row, "HiWord", 0));
        entry.LoWord = cut8(attribute_or(row, "LoWord", 0));
        entry.RW = attribute_upper_is(row, "R_W", "READWRITE") ? 1 : 0;
        const std::uint16_t index = cut16(attribute_or(row, "Index", 0x2000));
        const std::uint8_t sub_index = cut8(attribute_or(row, "SubIndex", 0));
        entry.Offset = cut16(Find_Server_Offset(tables, index, sub_index));
        if (!tables.SDO_Server_Register_Table.append(entry))
            return table_full(workspace::kSdoServerFile, row_number, 0, "SDO server register table",
                              tables.SDO_Server_Register_Table.capacity());
    }
    return std::nullopt;
}

std::optional<CompileError> Read_RPDO(CompileModel& model, const ProjectDocuments& docs) {
    auto& table = model.Tables.RPDO_Table;
    if (docs.Rpdo_Def.loaded()) {
        for (std::size_t i = 0; i < docs.Rpdo_Def.rows.size(); ++i) {
            const RowView row = docs.Rpdo_Def.rows[i];
            const int row_number = static_cast<int>(i) + 1;
            RpdoRow entry;
            entry.cobid = cut16(attribute_or(row, "cobid", 0x181));
            entry.dimension = cut8(attribute_or(row, "dimension", 8));
            entry.TimeOut = cut32(attribute_or(row, "TimeOut", 0));
            if (!table.append(entry))
                return table_full(workspace::kRpdoDefFile, row_number, 0, "receive PDO table",
                                  table.capacity());
        }
    }
    static constexpr MapAttributes kNames{
        workspace::kSdoPdoFile, "receive PDO map table", "nrpdo", "index", "poscomp", {}};
    return read_map(docs.Sdo_Pdo, kNames, table.count(), model.Tables.RPDO_Map_Table);
}

std::optional<CompileError> Read_TPDO(CompileModel& model, const ProjectDocuments& docs) {
    auto& table = model.Tables.TPDO_Table;
    if (docs.Transmit_Pdo.loaded()) {
        for (std::size_t i = 0; i < docs.Transmit_Pdo.rows.size(); ++i) {
            const RowView row = docs.Transmit_Pdo.rows[i];
            const int row_number = static_cast<int>(i) + 1;
            TpdoRow entry;
            entry.COB_ID = cut16(attribute_or(row, "COB-ID", 0x201));
            entry.Dimension = cut8(attribute_or(row, "Dimension", 8));
            entry.OnChange = attribute_upper_is(row, "OnChange", "Y") ? 1 : 0;
            if (attribute_upper_is(row, "OnTimer", "Y"))
                entry.Timer = cut32(attribute_or(row, "Timer", 0));
            if (!table.append(entry))
                return table_full(workspace::kTransmitPdoFile, row_number, 0, "transmit PDO table",
                                  table.capacity());
        }
    }
    static constexpr MapAttributes kNames{workspace::kTransmitPdoDefineFile,
                                          "transmit PDO map table",
                                          "NrPdo",
                                          "Index",
                                          "PosComp",
                                          "Send_on_Write"};
    return read_map(docs.Transmit_PDO_Define, kNames, table.count(), model.Tables.TPDO_Map_Table);
}

std::optional<CompileError> Read_NodeGuard(CompileModel& model, const ProjectDocuments& docs) {
    if (!docs.NodeGuard.loaded())
        return std::nullopt;
    auto& table = model.Tables.NodeGuard_Table;
    for (std::size_t i = 0; i < docs.NodeGuard.rows.size(); ++i) {
        const RowView row = docs.NodeGuard.rows[i];
        const int row_number = static_cast<int>(i) + 1;
        NodeGuardRow entry;
        entry.NodeID = cut8(attribute_or(row, "NodeID", 1));
        entry.GuardTime = cut16(attribute_or(row, "GuardTime", 1000));
        entry.LifeTimeFactor = cut8(attribute_or(row, "LifeTimeFactor", 4));
        if (!table.append(entry))
            return table_full(workspace::kNodeGuardFile, row_number, 0, "node guarding table",
                              table.capacity());
    }
    return std::nullopt;
}

std::optional<CompileError> Read_EMCY(CompileModel& model, const ProjectDocuments& docs) {
    auto& frames = model.Tables.EMCY_Table;
    if (docs.Emcy_Def.loaded()) {
        for (std::size_t i = 0; i < docs.Emcy_Def.rows.size(); ++i) {
            const RowView row = docs.Emcy_Def.rows[i];
            const int row_number = static_cast<int>(i) + 1;
            EmcyRow entry;
            entry.ID_EMCY = cut8(attribute_or(row, "ID_EMCY", 1));
            entry.EMCY_Error_Code = cut16(attribute_or(row, "EMCY_Error_Code", 0x102));
            entry.Error_Register = cut8(attribute_or(row, "Error_Register", 1));
            if (!frames.append(entry))
                return table_full(workspace::kEmcyDefFile, row_number, 0, "emergency table",
                                  frames.capacity());
        }
    }
    if (frames.count() == 0 || !docs.Emcy_Word.loaded())
        return std::nullopt;

    // Frame node i belongs to emergency row i; nodes beyond the rows are ignored.
    auto& words = model.Tables.EMCY_Word_Table;
    const std::size_t used = std::min(docs.Emcy_Word_Frames.size(), frames.count());
    for (std::size_t i = 0; i < used; ++i) {
        const DocumentRows& frame_words = docs.Emcy_Word_Frames[i];
        for (std::size_t j = 0; j < frame_words.size(); ++j) {
            const RowView word = frame_words[j];
            const int item = static_cast<int>(j) + 1;
            const std::int32_t bytes = attribute_or(word, "Dati_Byte", 0);
            MapRow entry;
            entry.Register = cut16(attribute_or(word, "Dati_Word", 100));
            entry.Hi_Pos = high_nibble(bytes);
            entry.Lo_Pos = low_nibble(bytes);
            entry.Frame = static_cast<std::uint8_t>(i);
            if (!words.append(entry))
                return table_full(workspace::kEmcyWordFile, static_cast<int>(i) + 1, item,
                                  "emergency word table", words.capacity());
        }
    }
    return std::nullopt;
}

std::optional<CompileError> Read_All_Tables(CompileModel& model, const ProjectDocuments& docs) {
    for (auto* reader :
         {Read_SDO_Client, Read_SDO_Server, Read_RPDO, Read_TPDO, Read_NodeGuard, Read_EMCY}) {
        if (auto error = reader(model, docs))
            return error;
    }
    model.Device_Parameters.Table_Count = model.Tables.counts();
    return std::nullopt;
}

}  // namespace plexor::compiler
