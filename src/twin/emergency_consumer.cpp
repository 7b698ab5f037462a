/*
 * Finds the table rows that an emergency frame matches by node, error code and error register. The
 * constructor copies the counted rows; receive only reports their indexes, and fill copies the
 * frame's bytes into a row's storage.
 */
#include "twin/emergency_consumer.h"

#include <algorithm>
#include <string>

namespace plexor::twin {
namespace {

constexpr std::uint32_t kEmergencyBase = 0x080;

}  // namespace

EmergencyConsumer::EmergencyConsumer(const compiler::CompileTables& tables) {
    const auto rows = tables.EMCY_Table.rows().first(tables.EMCY_Table.count());
    rows_.assign(rows.begin(), rows.end());
}

Reception EmergencyConsumer::receive(const CanFrame& frame) const {
    Reception out;
    const auto node = static_cast<std::uint8_t>(frame.id - kEmergencyBase);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const compiler::EmcyRow& emcy = rows_[row];
        if (emcy.ID_EMCY != node)
            continue;
        // Checked after the node match, so a short frame from an unlisted node leaves no event,
        // and returning here keeps it to one event when several rows name the node.
        if (frame.length < 8) {
            out.events.push_back("emergency of node " + std::to_string(node) + " with " +
                                 std::to_string(frame.length) +
                                 " byte(s) ignored: an emergency has 8");
            return out;
        }
        // Low byte first: data bytes 10 81 (hex) give 0x8110.
        const auto code = static_cast<std::uint16_t>(frame.data[0] | (frame.data[1] << 8));
        if (emcy.EMCY_Error_Code != code || emcy.Error_Register != frame.data[2])
            continue;
        out.rows.push_back(row);
    }
    return out;
}

void EmergencyConsumer::fill(std::span<std::uint8_t> bytes, const CanFrame& frame) {
    std::copy_n(frame.data.begin() + 3, std::min<std::size_t>(5, bytes.size()), bytes.begin());
}

}  // namespace plexor::twin
