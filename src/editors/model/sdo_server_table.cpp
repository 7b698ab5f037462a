/*
 * Builds the description of the SDO server editor, in which every column but the row number maps
 * directly to a document field. No row hooks are needed, since the access text and both byte
 * positions are stored as fields of their own.
 */
#include "editors/model/sdo_server_table.h"

#include "documents/packed_fields.h"
#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace sdo_server;
namespace stored = documents::sdo_server;
using Stored = stored::Document;

constexpr Tint kModbusTint{255, 255, 168};
constexpr Tint kAccessTint{168, 255, 168};
constexpr Tint kCanTint{224, 250, 254};

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 6;
    table.rows = 1500;
    table.client_width = 800;
    // Keep this order equal to the Column enum: the checks address cells by enum value, so HiByte
    // and LoByte mean the columns holding the HiWord and LoWord fields.
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 70, kModbusTint, field_of<Stored>(stored::Address)},
        {CellEditor::Text, 70, kModbusTint, field_of<Stored>(stored::HiWord)},
        {CellEditor::Text, 70, kModbusTint, field_of<Stored>(stored::LoWord)},
        {CellEditor::List,
         95,
         kAccessTint,
         field_of<Stored>(stored::R_W),
         {documents::kReadOnlyText, documents::kReadWriteText}},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::Index)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::SubIndex)},
        {CellEditor::Text, 70, kCanTint, field_of<Stored>(stored::nByte)},
        {CellEditor::Text, 218, kWhite, field_of<Stored>(stored::Mnemonic)},
    };
    // Index and subindex pairs may repeat; only addresses are unique.
    table.checks = {
        in_range(Address, 0, 65535),
        not_used_yet(Address),
        in_range(HiByte, 0, 4),
        in_range(LoByte, 0, 4),
        not_blank(RW),
        in_range(Index, 0x2000, 0x5FFF),
        in_range(SubIndex, 0, 255),
        one_of(NByte, {1, 2, 4}),
    };
    // Nine columns and eight checks fix the message slots: prefix 615, checks 616 to 623, delete
    // question 624. A new column or check moves the slots behind it.
    return table;
}

}  // namespace

const TableDescription& sdo_server_table() {
    static const TableDescription table = describe();
    return table;
}

}  // namespace plexor::editors
