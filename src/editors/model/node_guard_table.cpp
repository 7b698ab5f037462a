/*
 * Describes the node guarding table as data, binding its columns to the document's fields and
 * giving the range each numeric column must keep, and hands out one shared description.
 */
#include "editors/model/node_guard_table.h"

#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace node_guard;
namespace stored = documents::node_guard;
using Stored = stored::Document;

constexpr Tint kCanTint{224, 250, 254};
constexpr Tint kTimeTint{255, 255, 168};

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 13;
    table.rows = 32;
    // Columns stand in the order of the Column enum, because the checks below name them by its
    // values: DeviceID is 1, the second column here.
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 120, kCanTint, field_of<Stored>(stored::NodeID)},
        {CellEditor::Text, 120, kTimeTint, field_of<Stored>(stored::GuardTime)},
        {CellEditor::Text, 120, kTimeTint, field_of<Stored>(stored::LifeTimeFactor)},
        {CellEditor::Text, 275, kWhite, field_of<Stored>(stored::Mnemonic)},
    };
    // A node may be listed twice.
    table.checks = {
        in_range(DeviceID, 1, 127),
        in_range(GuardTime, 1, 65535),
        in_range(LifeTimeFactor, 1, 255),
    };
    return table;
}

}  // namespace

const TableDescription& node_guard_table() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const TableDescription table = describe();
    return table;
}

}  // namespace plexor::editors
