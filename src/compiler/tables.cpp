/*
 * Serialises the compile tables into a fixed-size little-endian region and keeps the server offset
 * lookup in step with the object table. Rows are appended during a compilation, looked up by index
 * and sub-index, then written table by table, each table taking its full capacity whatever its
 * count. Clearing empties the rows and the lookup together, ready for the next compilation.
 */
#include "compiler/tables.h"

#include "common/le_bytes.h"

namespace plexor::compiler {
namespace {

// Row serialisers: `out` is the row's own bytes, already zero.
void store_row(std::span<std::uint8_t> out, const SdoClientRow& r) {
    store_u16(out, 0, r.IndexA);
    store_u8(out, 2, r.conf);
    store_u8(out, 3, r.devIDB);
    store_u16(out, 4, r.IndexB);
    store_u8(out, 6, r.SubindexB);
    store_u8(out, 7, r.nbyteB);
}
void store_row(std::span<std::uint8_t> out, const SdoServerObjectRow& r) {
    store_u16(out, 0, r.Index);
    store_u8(out, 2, r.SubIndex);
    store_u8(out, 3, r.nByte);
    store_u16(out, 4, r.Offset);
}
// Byte 5 is not written and stays zero, which puts Offset at byte 6.
void store_row(std::span<std::uint8_t> out, const SdoServerRegisterRow& r) {
    store_u16(out, 0, r.Address);
    store_u8(out, 2, r.HiWord);
    store_u8(out, 3, r.LoWord);
    store_u8(out, 4, r.RW);
    store_u16(out, 6, r.Offset);
}
void store_row(std::span<std::uint8_t> out, const RpdoRow& r) {
    store_u32(out, 0, r.TimeOut);
    store_u16(out, 4, r.cobid);
    store_u8(out, 6, r.dimension);
}
void store_row(std::span<std::uint8_t> out, const TpdoRow& r) {
    store_u32(out, 0, r.Timer);
    store_u16(out, 4, r.COB_ID);
    store_u8(out, 6, r.Dimension);
    store_u8(out, 7, r.OnChange);
}
void store_row(std::span<std::uint8_t> out, const MapRow& r) {
    store_u16(out, 0, r.Register);
    store_u8(out, 2, r.Hi_Pos);
    store_u8(out, 3, r.Lo_Pos);
    store_u8(out, 4, r.Frame);
    store_u8(out, 5, r.Send_on_Write);
}
void store_row(std::span<std::uint8_t> out, const NodeGuardRow& r) {
    store_u16(out, 0, r.GuardTime);
    store_u8(out, 2, r.NodeID);
    store_u8(out, 3, r.LifeTimeFactor);
}
// Only the first four of the row's eight bytes are filled; the others keep the zeros of the
// region.
void store_row(std::span<std::uint8_t> out, const EmcyRow& r) {
    store_u16(out, 0, r.EMCY_Error_Code);
    store_u8(out, 2, r.ID_EMCY);
    store_u8(out, 3, r.Error_Register);
}

// Writes the used rows; the unused rows of the region are zero already.
template <class Row>
std::size_t write_table(const FixedTable<Row>& table, std::size_t row_size, std::size_t position,
                        std::span<std::uint8_t> buffer) {
    for (std::size_t i = 0; i < table.count(); ++i)
        store_row(buffer.subspan(position + i * row_size, row_size), table[i]);
    // Advances by capacity, not count, so each table starts at a fixed place: the client table
    // takes 1536 * 8 = 12288 bytes even when empty.
    return position + table.capacity() * row_size;
}

}  // namespace

std::array<std::uint32_t, kTableCount> CompileTables::counts() const {
    std::array<std::uint32_t, kTableCount> out{};
    std::size_t k = 0;
    each([&](const auto& table) { out[k++] = static_cast<std::uint32_t>(table.count()); });
    return out;
}

void Clear_Tables(CompileTables& t) {
    t.SDO_Client_Table.clear();
    t.SDO_Server_Object_Table.clear();
    t.SDO_Server_Register_Table.clear();
    t.RPDO_Table.clear();
    t.RPDO_Map_Table.clear();
    t.TPDO_Table.clear();
    t.TPDO_Map_Table.clear();
    t.NodeGuard_Table.clear();
    t.EMCY_Table.clear();
    t.EMCY_Word_Table.clear();
    // The offsets must go with the object rows, or a lookup would still answer for rows that no
    // longer exist.
    t.server_offsets.clear();
}

bool append_server_object(CompileTables& tables, const SdoServerObjectRow& row) {
    // Appending comes first, so a full table leaves the lookup unchanged too.
    if (!tables.SDO_Server_Object_Table.append(row))
        return false;
    // The result is ignored on purpose: a repeated pair still gets its row, while the lookup keeps
    // the offset of the first one.
    tables.server_offsets.add(row.Index, row.SubIndex, row.Offset);
    return true;
}

std::int32_t Find_Server_Offset(const CompileTables& tables, std::uint16_t index,
                                std::uint8_t sub_index) {
    if (const auto offset = tables.server_offsets.find(index, sub_index))
        return *offset;
    // Unused rows hold zeros, so a lookup of (0, 0) meets the first of them.
    if (index == 0 && sub_index == 0 && !tables.SDO_Server_Object_Table.full())
        return 0;
    // Offsets span 0 to 65535, so -1 in the wider return type cannot be mistaken for one.
    return -1;
}

std::size_t Write_Tables(const CompileTables& t, std::size_t position,
                         std::span<std::uint8_t> buffer) {
    // The buffer must hold at least kTableRegionSize bytes from `position`; subspan does not check
    // this.
    const std::span<std::uint8_t> region = buffer.subspan(position, kTableRegionSize);
    std::fill(region.begin(), region.end(), std::uint8_t{0});
    std::size_t at = position;
    std::size_t k = 0;
    // The counter pairs each visited table with its row size, so each() and kDeviceTables must
    // keep the same order. The capacities times row sizes add up to 55040, so the returned
    // position is the end of the region.
    t.each([&](const auto& table) { at = write_table(table, kDeviceTables[k++].row_size, at, buffer); });
    return at;
}

}  // namespace plexor::compiler
