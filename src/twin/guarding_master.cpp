/*
 * Polls nodes for their state and judges from the answers whether each is alive. The owner calls
 * start_up first, then process whenever next_due is reached, and hands answers to receive; the
 * time is passed in each time. Both process and receive go through report, which turns a change of
 * the alive state into one line of text, while word works the state out afresh for a register
 * read.
 */
#include "twin/guarding_master.h"

namespace plexor::twin {
namespace {

constexpr std::uint32_t kErrorControlBase = 0x700;
constexpr Micros kMillisecond = 1000;

}  // namespace

GuardingMaster::GuardingMaster(const compiler::CompileTables& tables, bool enabled)
    : enabled_(enabled) {
    for (const auto& row : tables.NodeGuard_Table.rows().first(tables.NodeGuard_Table.count())) {
        Row guarded;
        guarded.node = row.NodeID;
        // The table's times are in milliseconds: a guard time of 500 with a life time factor of 3
        // gives a period of 500000 and a life of 1500000.
        guarded.period = Micros{row.GuardTime} * kMillisecond;
        guarded.life = Micros{row.GuardTime} * row.LifeTimeFactor * kMillisecond;
        rows_.push_back(guarded);
    }
}

void GuardingMaster::start_up(Micros now) {
    for (Row& row : rows_) {
        row.awaiting = row.answered = row.reported_alive = false;
        row.toggle = 0;
        // A period of 0 must stay unarmed: its due time would never move on in process.
        row.armed = enabled_ && row.period > 0;
        row.due = now + row.period;
    }
}

std::optional<Micros> GuardingMaster::next_due() const {
    std::optional<Micros> next;
    for (const Row& row : rows_) {
        if (row.armed && (!next || row.due < *next))
            next = row.due;
    }
    return next;
}

GuardingMaster::Step GuardingMaster::process(Micros now) {
    // The first row of the earliest due time, as rows are asked in order.
    std::size_t first = rows_.size();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // The strict comparison leaves rows with equal due times in table order.
        if (rows_[i].armed && (first == rows_.size() || rows_[i].due < rows_[first].due))
            first = i;
    }
    Step step;
    if (first == rows_.size())
        return step;
    Row& row = rows_[first];
    // Silence is noticed here, at the next request, so the line can come later than the moment
    // word clears the bit.
    step.event = report(first, now);
    row.awaiting = true;
    // Counted from the planned time, not from now, so a late call does not shift later requests.
    row.due += row.period;
    step.request.id = kErrorControlBase + row.node;
    step.request.remote = true;
    step.request.length = 1;
    return step;
}

std::vector<std::string> GuardingMaster::receive(std::uint8_t node, std::uint8_t byte,
                                                 bool from_outside, Micros now) {
    std::vector<std::string> events;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (row.node != node)
            continue;
        // Only the toggle is reset; an earlier answer keeps the row alive until its life time runs
        // out.
        if (byte == 0) {
            row.toggle = 0;  // boot-up: the node's toggle starts again
            continue;
        }
        // With toggle 0x00 an answer of 0x05 counts, and the next must carry 0x80, as 0x85 does.
        if ((!row.awaiting && !from_outside) || (byte & 0x80) != row.toggle)
            continue;
        row.toggle ^= 0x80;
        row.awaiting = false;
        row.answered = true;
        row.last_answer = now;
        if (auto event = report(i, now))
            events.push_back(std::move(*event));
    }
    return events;
}

std::uint16_t GuardingMaster::word(std::size_t word, std::size_t rows_per_register,
                                   Micros now) const {
    std::uint16_t bits = 0;
    // With 16 rows per register, word 1 starts at index 16, the table's row 17; positions past the
    // last row stay 0.
    const std::size_t first = word * rows_per_register;
    for (std::size_t i = 0; i < rows_per_register; ++i) {
        if (first + i < rows_.size() && alive(rows_[first + i], now))
            bits = static_cast<std::uint16_t>(bits | (1u << i));
    }
    return bits;
}

bool GuardingMaster::alive(const Row& row, Micros now) {
    return row.answered && now - row.last_answer <= row.life;
}

std::optional<std::string> GuardingMaster::report(std::size_t index, Micros now) {
    Row& row = rows_[index];
    const bool is_alive = alive(row, now);
    // reported_alive holds what was last told, so an unchanged state gives no line.
    if (is_alive == row.reported_alive)
        return std::nullopt;
    row.reported_alive = is_alive;
    return "node guarding row " + std::to_string(index + 1) + ": node " + std::to_string(row.node) +
           (is_alive ? " answers" : " stopped answering");
}

}  // namespace plexor::twin
