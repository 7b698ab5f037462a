/*
 * Builds the description that drives the receive PDO editor: 16 rows, columns tied to document
 * fields, and the checks a used row must pass. The columns stand in the order of the Column enum,
 * because the checks and the device type settings refer to them by those numbers.
 */
#include "editors/model/pdo_receive_table.h"

#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace pdo_receive;
namespace stored = documents::rpdo_def;
using Stored = stored::Document;

constexpr Tint kCanTint{224, 250, 254};
constexpr Tint kTimeTint{168, 255, 168};

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 9;
    table.rows = 16;
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 100, kCanTint, field_of<Stored>(stored::cobid)},
        {CellEditor::Text, 100, kCanTint, field_of<Stored>(stored::dimension)},
        {CellEditor::Text, 100, kTimeTint, field_of<Stored>(stored::TimeOut)},
        {CellEditor::Text, 430, kWhite, field_of<Stored>(stored::Mnemonic)},
    };
    // The mnemonic takes up the width of the hidden time-out: 330 + 100 on type 1, 430 on the
    // others.
    table.device_type_columns = DeviceTypeColumns{{TimeOut}, {}, Mnemonic, 330, 430};
    // COB-IDs may repeat: a PDO is known by its position.
    table.checks = {
        in_range(CobID, 0x181, 0x57F),
        in_range(Dimension, 1, 8),
        while_shown(TimeOut, in_range(TimeOut, 0, 100000000)),
    };
    return table;
}

}  // namespace

const TableDescription& pdo_receive_table() {
    static const TableDescription table = describe();
    return table;
}

}  // namespace plexor::editors
