/*
 * Fills the parameter record and the device tables from the loaded documents, putting defaults in
 * place of absent or unusable values and cutting numbers to the width of their fields.
 * Read_All_Tables runs the six table readers and stops at the first table that overflows. Inside a
 * reader the order matters: frames come before the map rows or words that refer to them, and
 * server objects before the registers that need their offsets. Readers append to whatever is there
 * and skip absent documents, so the model must be reset and cleared before each build.
 */
#include "compiler/config_loader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/cut_values.h"
#include "compiler/document_values.h"
#include "documents/document_specs.h"
#include "documents/packed_fields.h"

namespace plexor::compiler {
using namespace documents;

namespace {

// The document row that does not fit table `k`: the document of the row is
// the table's, except for the emergency words, placed by frame and register.
DocumentError table_full(std::size_t k, int row, int item) {
    // The index k selects the entry that supplies the file name, title and capacity of the
    // message. Row and item count from 1; callers pass item 0 where a row has no items of its own.
    const DeviceTable& table = kDeviceTables[k];
    return located_error(table.document->file, row, item, {}, {},
                         "the device's " + std::string(table.title) + " holds at most " +
                             std::to_string(table.capacity) +
                             " rows, so the configuration cannot be compiled");
}

// This and low_nibble split one packed position into the byte positions of the high and low half
// of a register, for PDO maps and emergency words alike.
std::uint8_t high_nibble(std::int32_t packed) {
    return static_cast<std::uint8_t>(documents::unpack_positions(packed).high);
}
std::uint8_t low_nibble(std::int32_t packed) {
    return static_cast<std::uint8_t>(documents::unpack_positions(packed).low);
}

// Appends a row built by `make_row` from each row of a loaded document to
// table `k`; fails when the table is full.
template <class Document, class Row, class MakeRow>
std::optional<DocumentError> read_table(const TableDocument<Document>& document, std::size_t k,
                                        FixedTable<Row>& table, MakeRow make_row) {
    // An absent document is not an error: the table just gets no rows.
    if (!document.loaded())
        return std::nullopt;
    for (std::size_t i = 0; i < document.rows.size(); ++i) {
        // Starting from an empty table with a capacity of 3, the fourth row has i = 3, fails to
        // fit and is reported as row 4.
        if (!table.append(make_row(document.rows[i])))
            return table_full(k, static_cast<int>(i) + 1, 0);
    }
    return std::nullopt;
}

// The receive and transmit PDO map documents differ only in their fields and
// in Send_on_Write: the fields of each direction.
template <class Document>
struct MapFields {
    // Position of the map table in kDeviceTables, used only to word the overflow error.
    std::size_t table;
    Field<Document> pdo;
    Field<Document> index;
    Field<Document> position;
    std::optional<Field<Document>> send_on_write;  // nothing: not read
};

template <class Document>
std::optional<DocumentError> read_map(const TableDocument<Document>& document,
                                      const MapFields<Document>& fields, std::size_t pdo_count,
                                      FixedTable<MapRow>& map) {
    // Without PDOs every map row would be dropped by the range check below, so the document need
    // not be walked.
    if (pdo_count == 0 || !document.loaded())
        return std::nullopt;
    for (std::size_t i = 0; i < document.rows.size(); ++i) {
        const RowFields<Document> row = document.rows[i];
        const int row_number = static_cast<int>(i) + 1;
        // The document numbers PDOs from 1, the table from 0. With three PDOs, 1 becomes 0 and 3
        // becomes 2, while 0 and 4 fall outside and are skipped. A missing number gives -2 and is
        // skipped as well. The subtraction is done in 64 bits because the smallest 32-bit value
        // minus 1 would overflow.
        const std::int64_t pdo = std::int64_t{field_or(row, fields.pdo, -1)} - 1;
        if (pdo < 0 || pdo >= static_cast<std::int64_t>(pdo_count))
            continue;
        const std::int32_t position = field_or(row, fields.position, 0);
        MapRow entry;
        entry.Register = cut16(field_or(row, fields.index, 100));
        entry.Hi_Pos = high_nibble(position);
        entry.Lo_Pos = low_nibble(position);
        // The range check has already bounded this value by the number of PDOs; the cast keeps it
        // intact as long as there are at most 256 of them.
        entry.Frame = static_cast<std::uint8_t>(pdo);
        // For a direction without this field the entry keeps the initial value of MapRow.
        if (fields.send_on_write)
            entry.Send_on_Write = cut8(field_or(row, *fields.send_on_write, 0));
        // Skipped rows take no space, so the table can hold fewer rows than the document has. The
        // error still names the document row, which is the one the user can find.
        if (!map.append(entry))
            return table_full(fields.table, row_number, 0);
    }
    return std::nullopt;
}

}  // namespace

void Reset_Parameters(DeviceParameters& parameters) {
    // Assigning a fresh record resets each member by its own initializer, so a field added to the
    // structure later needs no change here.
    parameters = DeviceParameters{};
}

void Read_General_Parameters(DeviceParameters& p, const LoadedDocument& par_gen) {
    if (!par_gen.loaded())
        return;
    const pugi::xml_node root = document_root(par_gen.doc);

    p.CAN_Node_ID = cut32(element_or(root, par_gen::CAN_ID, 10));
    static constexpr std::uint32_t kBitRates[] = {20000,  50000,  100000, 125000,
                                                  250000, 500000, 800000, 1000000};
    // The element holds a choice from 1 to 8, not a rate: 4 selects kBitRates[3], which is 125000.
    // A missing element gives 0, and this or any other number outside the range selects 1000000.
    // The range test also guards the array access.
    const std::int32_t rate = element_or(root, par_gen::CAN_BR, 0);
    p.CAN_Bit_Rate = rate >= 1 && rate <= 8 ? kBitRates[rate - 1] : 1000000;

    // The flags are built up with OR, so they must start from 0 whatever the record held before.
    p.CAN_Flags = 0;
    if (element_flag(root, par_gen::CAN_OaS))
        p.CAN_Flags |= kFlagOperationalAtStart;
    if (element_flag(root, par_gen::CAN_NetS))
        p.CAN_Flags |= kFlagNetworkStart;
    if (element_flag(root, par_gen::CAN_MB_Start))
        p.CAN_Flags |= kFlagStateOnModbus;
    if (element_flag(root, par_gen::CAN_Enable_NG))
        p.CAN_Flags |= kFlagNodeGuarding;

    // Seconds and milliseconds become milliseconds and microseconds; the
    // product wraps like the 32-bit field it goes into.
    p.CAN_Start_Delay = cut32(element_or(root, par_gen::CAN_Delay, 10)) * 1000u;
    p.SDO_Timeout = cut32(element_or(root, par_gen::CAN_TO_SDO, 10000));
    p.State_Register = cut32(element_or(root, par_gen::CAN_ADD_MB, 1));
    p.NG_Register_1 = cut32(element_or(root, par_gen::CAN_NG_W1, 2));
    p.NG_Register_2 = cut32(element_or(root, par_gen::CAN_NG_W2, 3));
    p.SYNC_Enable = element_flag(root, par_gen::CAN_Enable_SYNC) ? 1 : 0;
    // A value of 5 is stored as 5000. The factor is unsigned, which makes the wrap well defined:
    // 4294968 would be stored as 704.
    p.SYNC_Time = cut32(element_or(root, par_gen::CAN_SYNC_Time, 0)) * 1000u;
    p.Heartbeat_Time = cut32(element_or(root, par_gen::CAN_Heartbeat_Time, 1000));
    p.Eth_Conf_Enable = element_flag(root, par_gen::CAN_Ethernet_Conf_Enable) ? 1 : 0;
    p.Eth_Conf_SDO_Index = cut32(element_or(root, par_gen::CAN_Ethernet_Conf_SDO_Index, 0x6100));

    // The three field lists and the three default lists run in parallel, first octet first. Each
    // octet takes its default separately, so a document that gives only ETH_IP_4 as 25 yields
    // 192.168.0.25.
    static constexpr ParGenField kIp[] = {par_gen::ETH_IP_1, par_gen::ETH_IP_2, par_gen::ETH_IP_3,
                                          par_gen::ETH_IP_4};
    static constexpr ParGenField kMask[] = {par_gen::ETH_SM_1, par_gen::ETH_SM_2, par_gen::ETH_SM_3,
                                            par_gen::ETH_SM_4};
    static constexpr ParGenField kGateway[] = {par_gen::ETH_GAT_1, par_gen::ETH_GAT_2,
                                               par_gen::ETH_GAT_3, par_gen::ETH_GAT_4};
    static constexpr std::int32_t kIpDefault[] = {192, 168, 0, 10};
    static constexpr std::int32_t kMaskDefault[] = {255, 255, 255, 0};
    static constexpr std::int32_t kGatewayDefault[] = {192, 168, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        p.IP_Address[i] = cut8(element_or(root, kIp[i], kIpDefault[i]));
        p.Subnet_Mask[i] = cut8(element_or(root, kMask[i], kMaskDefault[i]));
        p.Gateway[i] = cut8(element_or(root, kGateway[i], kGatewayDefault[i]));
    }
    // No gateway in use: the device expects the broadcast address.
    const auto gateway_enabled = child_text(root, par_gen::ETH_EN_GAT.name());
    // This must follow the loop, since it overwrites the gateway octets just read. The comparison
    // is on text: an absent element or exactly "0" switches the gateway off, while "1" or even
    // "00" keeps it.
    if (!gateway_enabled || *gateway_enabled == "0")
        p.Gateway = {255, 255, 255, 255};

    p.TCP_Port = cut16(element_or(root, par_gen::ETH_Port, 502));
    // The second port has no element of its own here and follows the first, default included.
    p.TCP_Port_2 = p.TCP_Port;
}

std::optional<DocumentError> Read_SDO_Client(CompileModel& model, const ProjectDocuments& docs) {
    // Rows are neither sorted nor filtered, so table row i is document row i.
    return read_table(docs.Sdo, kSdoClientTable, model.Tables.SDO_Client_Table,
                      [](RowFields<sdo_client::Document> row) {
                          SdoClientRow entry;
                          entry.conf = cut8(field_or(row, sdo_client::conf, 0));
                          entry.IndexA = cut16(field_or(row, sdo_client::IndexA, 0));
                          entry.devIDB = cut8(field_or(row, sdo_client::devIDB, 0));
                          entry.IndexB = cut16(field_or(row, sdo_client::IndexB, 0));
                          entry.SubindexB = cut8(field_or(row, sdo_client::SubindexB, 0));
                          entry.nbyteB = cut8(field_or(row, sdo_client::nbyteB, 0));
                          return entry;
                      });
}

// The document is walked twice. The first pass files each distinct object and gives it an offset;
// the second stores one register per row and looks that offset up.
std::optional<DocumentError> Read_SDO_Server(CompileModel& model, const ProjectDocuments& docs) {
    if (!docs.Sdo_Server.loaded())
        return std::nullopt;
    CompileTables& tables = model.Tables;
    const auto& rows = docs.Sdo_Server.rows;
    using Row = RowFields<sdo_server::Document>;
    // Both passes take the index and sub-index through these two helpers. If their defaults or
    // cuts differed between the passes, the lookup in the second could miss an object filed in the
    // first.
    auto object_index = [](Row row) {
        return cut16(field_or(row, sdo_server::Index, 0x2000));
    };
    auto object_sub_index = [](Row row) {
        return cut8(field_or(row, sdo_server::SubIndex, 0));
    };

    // Objects are numbered in the order of their first row; each takes nByte
    // bytes of the device's server data area.
    std::uint32_t running_offset = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row row = rows[i];
        const int row_number = static_cast<int>(i) + 1;
        const std::uint16_t index = object_index(row);
        const std::uint8_t sub_index = object_sub_index(row);
        const std::uint8_t size = cut8(field_or(row, sdo_server::nByte, 4));
        // The first row of an object decides its size; later rows with the same pair take no data
        // area. Three rows with sub-indexes 1, 1 and 2 of one index and sizes 4, 2 and 4 give
        // offsets 0 and 4 and a final running offset of 8.
        if (Find_Server_Offset(tables, index, sub_index) >= 0)
            continue;
        const SdoServerObjectRow entry{index, sub_index, size,
                                       static_cast<std::uint16_t>(running_offset)};
        if (!append_server_object(tables, entry))
            return table_full(kServerObjectTable, row_number, 0);
        // The offset moves on only after the object is filed, so the stored value is where the
        // object begins, not where it ends.
        running_offset += size;
    }

    // Unlike objects, register rows are not merged: several registers may refer to the same object
    // and then share its offset.
    return read_table(
        docs.Sdo_Server, kServerRegisterTable, tables.SDO_Server_Register_Table, [&](Row row) {
            SdoServerRegisterRow entry;
            entry.Address = cut16(field_or(row, sdo_server::Address, 100));
            entry.HiWord = cut8(field_or(row, sdo_server::HiWord, 0));
            entry.LoWord = cut8(field_or(row, sdo_server::LoWord, 0));
            entry.RW = field_upper_is(row, sdo_server::R_W, documents::kReadWriteUpper) ? 1 : 0;
            // The lookup finds an object for every row, because the first pass has either filed
            // the pair or returned with an error. The negative result for an unknown object
            // therefore does not reach cut16.
            entry.Offset =
                cut16(Find_Server_Offset(tables, object_index(row), object_sub_index(row)));
            return entry;
        });
}

std::optional<DocumentError> Read_RPDO(CompileModel& model, const ProjectDocuments& docs) {
    auto& table = model.Tables.RPDO_Table;
    // The PDO rows are read first because their count is the limit against which the map rows are
    // checked.
    auto error = read_table(
        docs.Rpdo_Def, kRpdoTable, table, [](RowFields<rpdo_def::Document> row) {
            RpdoRow entry;
            entry.cobid = cut16(field_or(row, rpdo_def::cobid, 0x181));
            entry.dimension = cut8(field_or(row, rpdo_def::dimension, 8));
            entry.TimeOut = cut32(field_or(row, rpdo_def::TimeOut, 0));
            return entry;
        });
    if (error)
        return error;
    static constexpr MapFields<sdo_pdo::Document> kFields{
        kRpdoMapTable, sdo_pdo::nrpdo, sdo_pdo::index, sdo_pdo::poscomp, std::nullopt};
    return read_map(docs.Sdo_Pdo, kFields, table.count(), model.Tables.RPDO_Map_Table);
}

std::optional<DocumentError> Read_TPDO(CompileModel& model, const ProjectDocuments& docs) {
    auto& table = model.Tables.TPDO_Table;
    auto error = read_table(
        docs.Transmit_Pdo, kTpdoTable, table, [](RowFields<transmit_pdo::Document> row) {
            TpdoRow entry;
            entry.COB_ID = cut16(field_or(row, transmit_pdo::COB_ID, 0x201));
            entry.Dimension = cut8(field_or(row, transmit_pdo::Dimension, 8));
            entry.OnChange = field_upper_is(row, transmit_pdo::OnChange, "Y") ? 1 : 0;
            // The period is read only when OnTimer is set. A Timer value left in the document of a
            // PDO that is not sent on a timer has no effect, and the entry keeps its initial
            // value.
            if (field_upper_is(row, transmit_pdo::OnTimer, "Y"))
                entry.Timer = cut32(field_or(row, transmit_pdo::Timer, 0));
            return entry;
        });
    if (error)
        return error;
    // Only the transmit direction supplies Send_on_Write, so read_map fills that member for these
    // rows.
    static constexpr MapFields<transmit_pdo_define::Document> kFields{
        kTpdoMapTable, transmit_pdo_define::NrPdo, transmit_pdo_define::Index,
        transmit_pdo_define::PosComp, transmit_pdo_define::Send_on_Write};
    return read_map(docs.Transmit_PDO_Define, kFields, table.count(), model.Tables.TPDO_Map_Table);
}

std::optional<DocumentError> Read_NodeGuard(CompileModel& model, const ProjectDocuments& docs) {
    // A row with no usable fields still makes an entry, with node 1, guard time 1000 and factor 4.
    return read_table(
        docs.NodeGuard, kNodeGuardTable, model.Tables.NodeGuard_Table,
        [](RowFields<node_guard::Document> row) {
            NodeGuardRow entry;
            entry.NodeID = cut8(field_or(row, node_guard::NodeID, 1));
            entry.GuardTime = cut16(field_or(row, node_guard::GuardTime, 1000));
            entry.LifeTimeFactor = cut8(field_or(row, node_guard::LifeTimeFactor, 4));
            return entry;
        });
}

std::optional<DocumentError> Read_EMCY(CompileModel& model, const ProjectDocuments& docs) {
    auto& frames = model.Tables.EMCY_Table;
    auto error = read_table(
        docs.Emcy_Def, kEmcyTable, frames, [](RowFields<emcy_def::Document> row) {
            EmcyRow entry;
            entry.ID_EMCY = cut8(field_or(row, emcy_def::ID_EMCY, 1));
            entry.EMCY_Error_Code = cut16(field_or(row, emcy_def::EMCY_Error_Code, 0x102));
            entry.Error_Register = cut8(field_or(row, emcy_def::Error_Register, 1));
            return entry;
        });
    if (error)
        return error;
    // Words are stored with the number of their frame, so without frames there is nothing to
    // attach them to.
    if (frames.count() == 0 || !docs.Emcy_Word.loaded())
        return std::nullopt;

    // Frame node i belongs to emergency row i; nodes beyond the rows are ignored.
    auto& words = model.Tables.EMCY_Word_Table;
    // With five frame nodes and three emergency rows, the first three nodes are used. With fewer
    // nodes than rows, the remaining frames simply have no words.
    const std::size_t used = std::min(docs.Emcy_Word.frames(), frames.count());
    for (std::size_t i = 0; i < used; ++i) {
        const RowRange frame_words = docs.Emcy_Word.frame(i);
        for (std::size_t j = 0; j < frame_words.size(); ++j) {
            const RowFields<emcy_word::Document> word = frame_words[j];
            const int item = static_cast<int>(j) + 1;
            // A missing value gives 0, which is then split into two positions like any other.
            const std::int32_t bytes = field_or(word, emcy_word::Dati_Byte, 0);
            MapRow entry;
            entry.Register = cut16(field_or(word, emcy_word::Dati_Word, 100));
            entry.Hi_Pos = high_nibble(bytes);
            entry.Lo_Pos = low_nibble(bytes);
            // The stored frame number counts from 0, while the overflow error below reports the
            // same frame as i + 1 and the word as its item.
            entry.Frame = static_cast<std::uint8_t>(i);
            if (!words.append(entry))
                return table_full(kEmcyWordTable, static_cast<int>(i) + 1, item);
        }
    }
    return std::nullopt;
}

std::optional<DocumentError> Read_All_Tables(CompileModel& model, const ProjectDocuments& docs) {
    // The readers fill separate tables and do not use each other's results, so their order decides
    // only which overflow is reported when several documents are too long.
    for (auto* reader :
         {Read_SDO_Client, Read_SDO_Server, Read_RPDO, Read_TPDO, Read_NodeGuard, Read_EMCY}) {
        if (auto error = reader(model, docs))
            return error;
    }
    // The counts are taken once all tables are complete. The parameter block must be written after
    // this, or it would carry the reset counts; after a failure the record keeps those.
    model.Device_Parameters.Table_Count = model.Tables.counts();
    return std::nullopt;
}

}  // namespace plexor::compiler
