#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/tables.h"
#include "twin/can_frame.h"

namespace plexor::twin {

// The gateway as node guarding master: each row's node is asked for its
// state every guard time (a remote frame on 0x700 + node), and counts as
// alive while its answers, with the toggle bit alternating, come within the
// life time. It reads no clock: the owner passes the time in and puts the
// requests on the bus.
class GuardingMaster {
  public:
    // Rows from the node guarding table; `enabled` is the configuration's
    // node guarding flag (without it, no row is asked).
    GuardingMaster(const compiler::CompileTables& tables, bool enabled);

    bool enabled() const { return enabled_; }

    // The gateway starts (again): every row forgets its node's answers and
    // its first request is one guard time away.
    void start_up(Micros now);

    // When the next request is due; nothing when no row is asked.
    std::optional<Micros> next_due() const;

    // What the row due first does at `now` (its due time): a line when its
    // node was found to have stopped answering, and its request.
    struct Step {
        std::optional<std::string> event;
        CanFrame request;
    };
    Step process(Micros now);

    // A frame on 0x700 + `node` with first byte `byte`: a boot-up (0) or an
    // answer. An answer counts when its toggle bit is the other one than the
    // last answer's (a node repeating itself is not answering). A node
    // outside may answer without having seen the remote request: a
    // socketcand client gets none unless it asks. The lines of the rows whose
    // node now answers.
    std::vector<std::string> receive(std::uint8_t node, std::uint8_t byte, bool from_outside,
                                     Micros now);

    // A guarding register: bit i is whether the node of row
    // word * rows_per_register + i is alive.
    std::uint16_t word(std::size_t word, std::size_t rows_per_register, Micros now) const;

  private:
    struct Row {
        std::uint8_t node = 0;
        Micros period = 0;
        Micros life = 0;
        bool awaiting = false;
        bool answered = false;  // ever, since the last start-up
        Micros last_answer = 0;
        std::uint8_t toggle = 0;  // the toggle bit the next answer must carry, 0x00 or 0x80
        bool reported_alive = false;
        bool armed = false;
        Micros due = 0;
    };

    static bool alive(const Row& row, Micros now);
    std::optional<std::string> report(std::size_t index, Micros now);

    bool enabled_ = false;
    std::vector<Row> rows_;
};

}  // namespace plexor::twin
