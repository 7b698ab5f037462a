/*
 * Keeps an event timer for each transmit PDO row and builds the rows' frames. Entering OPERATIONAL
 * arms the timers; the caller then waits for next_due() and calls process(), which picks the row
 * to send and moves its timer on, and passes that row's bytes to frame().
 */
#include "twin/transmit_pdos.h"

#include <algorithm>

namespace plexor::twin {
namespace {

constexpr Micros kMillisecond = 1000;

}  // namespace

TransmitPdos::TransmitPdos(const compiler::CompileTables& tables, DeviceType device_type)
    : device_type_(device_type) {
    for (const compiler::TpdoRow& pdo : tables.TPDO_Table.rows().first(tables.TPDO_Table.count()))
        rows_.push_back(Row{pdo, false, 0});
}

void TransmitPdos::set_operational(bool operational, Micros now) {
    // Only the device type with DIP switches has event timers.
    for (Row& row : rows_) {
        row.armed = operational && device_type_ == DeviceType::DipSwitch && row.pdo.Timer > 0;
        row.due = now + Micros{row.pdo.Timer} * kMillisecond;
    }
}

std::optional<Micros> TransmitPdos::next_due() const {
    std::optional<Micros> next;
    for (const Row& row : rows_) {
        if (row.armed && (!next || row.due < *next))
            next = row.due;
    }
    return next;
}

// The time is not looked at, so call this only once next_due() has come.
std::optional<std::size_t> TransmitPdos::process(Micros) {
    // The first row of the earliest due time.
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].armed && (!first || rows_[i].due < rows_[*first].due))
            first = i;
    }
    // Counted from the old due time, not from now, so a late call does not shift the period.
    if (first)
        rows_[*first].due += Micros{rows_[*first].pdo.Timer} * kMillisecond;
    return first;
}

CanFrame TransmitPdos::frame(std::size_t row, std::span<const std::uint8_t> data) const {
    const compiler::TpdoRow& pdo = rows_[row].pdo;
    CanFrame frame;
    frame.id = pdo.COB_ID & 0x7FF;
    // Dimension 6 with 8 bytes of data gives length 6; with 4 bytes, 4.
    frame.length =
        static_cast<std::uint8_t>(std::min<std::size_t>({pdo.Dimension, 8, data.size()}));
    std::copy_n(data.begin(), frame.length, frame.data.begin());
    return frame;
}

bool TransmitPdos::sends_on_change(std::size_t row) const {
    return rows_[row].pdo.OnChange != 0 && device_type_ == DeviceType::DipSwitch;
}

}  // namespace plexor::twin
