/*
 * Describes the emergency access table: its document, its 100 rows, its columns with their tints
 * and fields, and the range checks on the numeric ones. The description is built on the first call
 * and shared by reference afterwards.
 */
#include "editors/model/emcy_access_table.h"

#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace emcy_access;
namespace stored = documents::emcy_def;
using Stored = stored::Document;

constexpr Tint kCanTint{224, 250, 254};
constexpr Tint kErrorTint{255, 255, 168};

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 7;
    table.rows = 100;
    // The order follows emcy_access::Column, whose enumerators the checks below use: DeviceID is
    // 1, the second entry here, bound to ID_EMCY.
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 110, kCanTint, field_of<Stored>(stored::ID_EMCY)},
        {CellEditor::Text, 110, kErrorTint, field_of<Stored>(stored::EMCY_Error_Code)},
        {CellEditor::Text, 110, kErrorTint, field_of<Stored>(stored::Error_Register)},
        {CellEditor::Text, 300, kWhite, field_of<Stored>(stored::Mnemonic)},
    };
    // Identical rows are allowed: a frame is known by its position.
    table.checks = {
        in_range(DeviceID, 1, 127),
        in_range(ErrorCode, 0, 0xFFFF),
        in_range(ErrorRegister, 0, 0xFF),
    };
    return table;
}

}  // namespace

const TableDescription& emcy_access_table() {
    static const TableDescription table = describe();
    return table;
}

}  // namespace plexor::editors
