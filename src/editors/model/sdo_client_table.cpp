/*
 * Builds the description of the SDO client editor and converts between its Hi Byte, Lo Byte and
 * R/W cells and the single `conf` value the document stores. Most columns map straight to a field;
 * those three have none, so the row hooks fill them on load and combine them again on save. Both
 * hooks go through pack_conf and unpack_conf, which keeps the two directions in step.
 */
#include "editors/model/sdo_client_table.h"

#include "common/int_text.h"
#include "documents/packed_fields.h"
#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace sdo_client;
namespace stored = documents::sdo_client;
using Stored = stored::Document;

constexpr Tint kModbusTint{255, 255, 168};
constexpr Tint kAccessTint{168, 255, 168};
constexpr Tint kCanTint{224, 250, 254};

constexpr std::string_view kReadOnly = documents::kReadOnlyText;
constexpr std::string_view kReadWrite = documents::kReadWriteText;

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 5;
    table.rows = 1500;
    table.client_width = 800;
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 70, kModbusTint, field_of<Stored>(stored::IndexA)},
        {CellEditor::Text, 70, kModbusTint},  // Hi Byte, Lo Byte and R/W travel in `conf`
        {CellEditor::Text, 70, kModbusTint},
        {CellEditor::List, 95, kAccessTint, kNoField, {kReadOnly, kReadWrite}},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::devIDB)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::IndexB)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::SubindexB)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::nbyteB)},
        {CellEditor::Text, 148, kWhite, field_of<Stored>(stored::mnemonico)},
    };
    // A check's position selects its message: with ten columns the error prefix is slot 516, these
    // checks use 517 to 525 and the delete question is 526. Adding, removing or moving one shifts
    // the slots after it, so the language block must change with it.
    table.checks = {
        in_range(Address, 0, 65535),
        not_used_yet(Address),
        in_range(HiByte, 0, 4),
        in_range(LoByte, 0, 4),
        not_blank(RW),
        in_range(DeviceID, 1, 127),
        in_range(Index, 0x1000, 0xFFFF),
        in_range(SubIndex, 0, 255),
        one_of(NByte, {1, 2, 4}),
    };
    // A row without a usable `conf` reads as 0 and shows 0, 0 and read-only.
    table.unpack_row = [](const documents::TextRow& row, std::span<std::string> cells) {
        const SdoConf conf = unpack_conf(row.text(stored::conf.index));
        cells[HiByte] = std::to_string(conf.hi_byte);
        cells[LoByte] = std::to_string(conf.lo_byte);
        cells[RW] = conf.read_write ? kReadWrite : kReadOnly;
    };
    // No column maps to `conf`, so without this hook a save would drop the three settings.
    table.pack_row = [](std::span<const std::string> cells, documents::RowTexts& row) {
        row[stored::conf.index] =
            std::to_string(pack_conf(cells[HiByte], cells[LoByte], cells[RW]));
    };
    return table;
}

}  // namespace

const TableDescription& sdo_client_table() {
    static const TableDescription table = describe();
    return table;
}

// Hi 2, Lo 2 and "ReadWrite" give 2 * 32 + 16 + 2 = 82. The call below takes the access flag
// between the two numbers, unlike the parameters here.
std::uint8_t pack_conf(std::string_view hi_byte, std::string_view lo_byte,
                       std::string_view read_write) {
    // Hi and Lo are 0 to 4 once validated; unchecked values wrap like the
    // byte they are stored in.
    return documents::pack_sdo_conf(int_text_or(hi_byte, 0), documents::is_read_write(read_write),
                                    int_text_or(lo_byte, 0));
}

SdoConf unpack_conf(std::string_view conf) {
    // Only the low 8 bits count: 338 is 256 + 82 and unpacks like 82, to Hi 2, Lo 2 and ReadWrite.
    const documents::SdoClientConf bits =
        documents::unpack_sdo_conf(static_cast<std::uint32_t>(int_text_or(conf, 0)));
    return SdoConf{bits.hi_byte, bits.lo_byte, bits.read_write};
}

}  // namespace plexor::editors
