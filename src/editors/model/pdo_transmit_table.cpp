/*
 * Builds the description of the transmit PDO editor and works out which Modbus registers a row
 * occupies. The register checks and the public pdo_registers share one calculation, so the range a
 * row is checked for is the range reported elsewhere. The checks run in list order and depend on
 * it: address and dimension are held to their ranges before registers are derived from them.
 */
#include "editors/model/pdo_transmit_table.h"

#include "editors/model/table_validation.h"

namespace plexor::editors {

namespace {

using namespace pdo_transmit;
namespace stored = documents::transmit_pdo;
using Stored = stored::Document;

constexpr Tint kCanTint{224, 250, 254};
constexpr Tint kAddressTint{252, 214, 244};
constexpr Tint kTriggerTint{168, 255, 168};

RegisterRange registers_of(const CheckedRow& row) {
    return pdo_registers(row.value(AddressStart), row.value(Dimension));
}

// Start 65535 with dimension 2 takes one register and passes; dimension 3 takes two, ends at 65536
// and fails.
bool registers_below_65536(const CheckedRow& row) {
    return registers_of(row).last() <= 65535;
}

// Each register in turn must be free, and is then taken.
bool registers_free(const CheckedRow& row) {
    const RegisterRange range = registers_of(row);
    for (std::int64_t r = range.first; r <= range.last(); ++r) {
        // The cast loses nothing only because the range and end checks come earlier in the list.
        const auto reg = static_cast<std::uint16_t>(r);
        if (row.used.Check_Already_Used(reg))
            return false;
        row.used.add(reg);
    }
    return true;
}

// Only the row's own On Timer asks for a period.
bool timer_when_on_timer(const CheckedRow& row) {
    // Anything but "Y" or "y", a blank cell included, passes without the period being read.
    if (ascii_upper(row.text(OnTimer)) != "Y")
        return true;
    const std::int32_t timer = row.value(Timer);
    return timer >= 0 && timer <= 100000000;
}

TableDescription describe() {
    TableDescription table;
    table.document = &Stored::spec;
    table.block = 11;
    table.rows = 16;
    table.columns = {
        {CellEditor::RowNumber, 40},
        {CellEditor::Text, 80, kCanTint, field_of<Stored>(stored::COB_ID)},
        {CellEditor::Text, 80, kCanTint, field_of<Stored>(stored::Dimension)},
        {CellEditor::Text, 90, kAddressTint, field_of<Stored>(stored::SMA)},
        {CellEditor::Check, 75, kTriggerTint, field_of<Stored>(stored::OnChange)},
        {CellEditor::Check, 70, kTriggerTint, field_of<Stored>(stored::OnTimer)},
        {CellEditor::Text, 80, kTriggerTint, field_of<Stored>(stored::Timer)},
        {CellEditor::Text, 385, kWhite, field_of<Stored>(stored::Mnemonic)},
    };
    // Both layouts come to the same width: 75 + 70 + 80 for the triggers plus 250, or 90 for the
    // address plus 385, is 475.
    table.device_type_columns =
        DeviceTypeColumns{{OnChange, OnTimer, Timer}, {AddressStart}, Mnemonic, 250, 385};
    // COB-IDs may repeat: a PDO is known by its position.
    table.checks = {
        in_range(CobID, 0x181, 0x57F),
        in_range(Dimension, 1, 8),
        while_shown(AddressStart, in_range(AddressStart, 0, 65535)),
        while_shown(AddressStart, {AddressStart, registers_below_65536}),
        while_shown(AddressStart, {AddressStart, registers_free}),
        while_shown(OnTimer, {Timer, timer_when_on_timer}),
    };
    return table;
}

}  // namespace

const TableDescription& pdo_transmit_table() {
    static const TableDescription table = describe();
    return table;
}

RegisterRange pdo_registers(std::int32_t address_start, std::int32_t dimension) {
    // Widened before adding 1 so the largest dimension cannot overflow. Start 100 with dimension 5
    // gives (5 + 1) / 2 = 3 registers, 100 to 102.
    return RegisterRange{address_start, (static_cast<std::int64_t>(dimension) + 1) / 2};
}

}  // namespace plexor::editors
