/*
 * Matches a received CAN frame against PDO rows copied from the compiled tables and returns row
 * numbers and event lines without touching the bytes, which the owner then has fill() write for
 * the rows returned.
 */
#include "twin/receive_pdos.h"

#include <algorithm>

#include "twin/twin_text.h"

namespace plexor::twin {

ReceivePdos::ReceivePdos(const compiler::CompileTables& tables) {
    const auto rows = tables.RPDO_Table.rows().first(tables.RPDO_Table.count());
    rows_.assign(rows.begin(), rows.end());
}

Reception ReceivePdos::receive(const CanFrame& frame, bool operational) const {
    Reception out;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const compiler::RpdoRow& pdo = rows_[row];
        if (pdo.cobid != frame.id)
            continue;
        if (!operational) {
            out.events.push_back("receive PDO " + hex(frame.id, 3) +
                                 " ignored: the gateway is not OPERATIONAL");
            // The state holds for the whole frame, so one event is enough however many rows share
            // the COB-ID.
            return out;
        }
        if (frame.length < pdo.dimension) {
            out.events.push_back(
                "receive PDO " + hex(frame.id, 3) + " of " + std::to_string(frame.length) +
                " byte(s) ignored: its dimension is " + std::to_string(pdo.dimension));
            // Another row on the same COB-ID may have a smaller dimension and still take the
            // frame.
            continue;
        }
        out.rows.push_back(row);
    }
    return out;
}

void ReceivePdos::fill(std::span<std::uint8_t> bytes, const CanFrame& frame) {
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    // The smallest limit wins: 8 data bytes into a 2-byte row copy 2.
    std::copy_n(frame.data.begin(), std::min<std::size_t>({frame.length, 8, bytes.size()}),
                bytes.begin());
}

}  // namespace plexor::twin
