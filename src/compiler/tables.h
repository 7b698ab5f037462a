#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "compiler/device_parameters.h"
#include "compiler/server_object_offsets.h"
#include "documents/document_specs.h"

namespace plexor::compiler {

// Rows of the ten tables, fields named after the attributes that feed them.
// Every field has its width in the image; a wider value keeps its low bits.
struct SdoClientRow {
    std::uint16_t IndexA = 0;
    std::uint8_t conf = 0;
    std::uint8_t devIDB = 0;
    std::uint16_t IndexB = 0;
    std::uint8_t SubindexB = 0;
    std::uint8_t nbyteB = 0;
};
struct SdoServerObjectRow {
    std::uint16_t Index = 0;
    std::uint8_t SubIndex = 0;
    std::uint8_t nByte = 0;
    std::uint16_t Offset = 0;
};
struct SdoServerRegisterRow {
    std::uint16_t Address = 0;
    std::uint8_t HiWord = 0;
    std::uint8_t LoWord = 0;
    std::uint8_t RW = 0;  // 1 read-write, 0 read-only
    std::uint16_t Offset = 0;
};
struct RpdoRow {
    std::uint32_t TimeOut = 0;
    std::uint16_t cobid = 0;
    std::uint8_t dimension = 0;
};
struct TpdoRow {
    std::uint32_t Timer = 0;
    std::uint16_t COB_ID = 0;
    std::uint8_t Dimension = 0;
    std::uint8_t OnChange = 0;
};
// One register of a frame: the register and the frame bytes (1-based, 0 =
// none) that fill its high and low halves. Serves both PDO map tables and the
// emergency word table; `Frame` is the 0-based row of the frame's table.
struct MapRow {
    std::uint16_t Register = 0;  // index / Index / Dati_Word
    std::uint8_t Hi_Pos = 0;
    std::uint8_t Lo_Pos = 0;
    std::uint8_t Frame = 0;          // Pdo / Frame
    std::uint8_t Send_on_Write = 0;  // transmit PDO map only, else 0
};
struct NodeGuardRow {
    std::uint16_t GuardTime = 0;
    std::uint8_t NodeID = 0;
    std::uint8_t LifeTimeFactor = 0;
};
struct EmcyRow {
    std::uint16_t EMCY_Error_Code = 0;
    std::uint8_t ID_EMCY = 0;
    std::uint8_t Error_Register = 0;
};

// A table of fixed capacity; rows past `count` read as zero. Room for every
// row is reserved at once but only the appended rows are ever written, so a
// large table that a configuration hardly uses costs no memory it touches.
template <class Row>
class FixedTable {
  public:
    explicit FixedTable(std::size_t capacity) : capacity_(capacity) { rows_.reserve(capacity); }

    std::size_t capacity() const { return capacity_; }
    std::size_t count() const { return rows_.size(); }
    bool full() const { return rows_.size() == capacity_; }
    const Row& operator[](std::size_t i) const { return i < rows_.size() ? rows_[i] : kZeroRow; }
    // The appended rows.
    std::span<const Row> rows() const { return rows_; }

    // Appends in order; false (and nothing changes) when the table is full.
    bool append(const Row& row) {
        if (full())
            return false;
        rows_.push_back(row);
        return true;
    }
    void clear() { rows_.clear(); }

  private:
    static constexpr Row kZeroRow{};
    std::size_t capacity_;
    std::vector<Row> rows_;
};

inline constexpr std::size_t kTableRegionSize = 55040;  // 0xD700

// One of the ten tables of the device: its name in the image's layout, what
// messages call it, the document whose rows fill it, the rows it holds and
// the bytes of one row. A table's used rows are those the compilation
// appended (FixedTable::count).
struct DeviceTable {
    std::string_view name;
    std::string_view title;
    const documents::DocumentSpec* document;
    std::size_t capacity;
    std::size_t row_size;
};

// Table numbers: positions in kDeviceTables.
enum DeviceTableNumber : std::size_t {
    kSdoClientTable,
    kServerObjectTable,
    kServerRegisterTable,
    kRpdoTable,
    kRpdoMapTable,
    kTpdoTable,
    kTpdoMapTable,
    kNodeGuardTable,
    kEmcyTable,
    kEmcyWordTable,
};

// The ten tables in table order (k = 0..9); CompileTables holds them in this
// order, the image stores them in this order, and the check reports how full
// each is from this list.
inline constexpr std::array<DeviceTable, kTableCount> kDeviceTables{{
    {"SDO_Client_Table", "SDO client table", &documents::kSdo, 1536, 8},
    {"SDO_Server_Object_Table", "SDO server object table", &documents::kSdoServer, 1536, 8},
    {"SDO_Server_Register_Table", "SDO server register table", &documents::kSdoServer, 1536, 8},
    {"RPDO_Table", "receive PDO table", &documents::kRpdoDef, 32, 8},
    {"RPDO_Map_Table", "receive PDO map table", &documents::kSdoPdo, 512, 8},
    {"TPDO_Table", "transmit PDO table", &documents::kTransmitPdo, 32, 8},
    {"TPDO_Map_Table", "transmit PDO map table", &documents::kTransmitPdoDefine, 512, 8},
    {"NodeGuard_Table", "node guarding table", &documents::kNodeGuard, 64, 4},
    {"EMCY_Table", "emergency table", &documents::kEmcyDef, 128, 8},
    {"EMCY_Word_Table", "emergency word table", &documents::kEmcyWord, 1024, 8},
}};

// The ten tables in table order, each sized from kDeviceTables.
struct CompileTables {
    FixedTable<SdoClientRow> SDO_Client_Table{kDeviceTables[kSdoClientTable].capacity};
    FixedTable<SdoServerObjectRow> SDO_Server_Object_Table{kDeviceTables[kServerObjectTable].capacity};
    FixedTable<SdoServerRegisterRow> SDO_Server_Register_Table{kDeviceTables[kServerRegisterTable].capacity};
    FixedTable<RpdoRow> RPDO_Table{kDeviceTables[kRpdoTable].capacity};
    FixedTable<MapRow> RPDO_Map_Table{kDeviceTables[kRpdoMapTable].capacity};
    FixedTable<TpdoRow> TPDO_Table{kDeviceTables[kTpdoTable].capacity};
    FixedTable<MapRow> TPDO_Map_Table{kDeviceTables[kTpdoMapTable].capacity};
    FixedTable<NodeGuardRow> NodeGuard_Table{kDeviceTables[kNodeGuardTable].capacity};
    FixedTable<EmcyRow> EMCY_Table{kDeviceTables[kEmcyTable].capacity};
    FixedTable<MapRow> EMCY_Word_Table{kDeviceTables[kEmcyWordTable].capacity};

    // Offset of each listed server object by (Index << 8 | SubIndex), first
    // occurrence only; kept beside the object table so that a lookup does not
    // scan all of its rows.
    ServerObjectOffsets server_offsets;

    // Calls `visit(table)` for each of the ten tables in table order.
    template <class Visit>
    void each(Visit&& visit) const {
        visit(SDO_Client_Table);
        visit(SDO_Server_Object_Table);
        visit(SDO_Server_Register_Table);
        visit(RPDO_Table);
        visit(RPDO_Map_Table);
        visit(TPDO_Table);
        visit(TPDO_Map_Table);
        visit(NodeGuard_Table);
        visit(EMCY_Table);
        visit(EMCY_Word_Table);
    }

    // The used rows of each table, in table order.
    std::array<std::uint32_t, kTableCount> counts() const;
};

// Empties all ten tables.
void Clear_Tables(CompileTables& tables);

// Appends an object row and notes its offset for Find_Server_Offset.
bool append_server_object(CompileTables& tables, const SdoServerObjectRow& row);

// The Offset of the first row of SDO_Server_Object_Table with this Index and
// SubIndex over all its rows, unused (zero) rows included; -1 when none.
std::int32_t Find_Server_Offset(const CompileTables& tables, std::uint16_t index,
                                std::uint8_t sub_index);

// The table region at `position`: every row of every table over its full
// capacity, field by field, little-endian. Returns the position after it.
std::size_t Write_Tables(const CompileTables& tables, std::size_t position,
                         std::span<std::uint8_t> buffer);

}  // namespace plexor::compiler
