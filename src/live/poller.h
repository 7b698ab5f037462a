#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "live/live_registers.h"
#include "live/modbus_client.h"
#include "live/poll_plan.h"

namespace plexor::live {

// Time as the poller's owner counts it from a start of its choosing.
using LiveTime = std::chrono::milliseconds;

enum class RegisterStatus : std::uint8_t {
    NotRead,  // not polled yet
    Ok,
    Exception,
    TimedOut,
    Disconnected,
};

// What the live view knows of one register.
struct RegisterState {
    RegisterStatus status = RegisterStatus::NotRead;
    std::uint8_t exception = 0;  // for RegisterStatus::Exception
    bool has_value = false;
    std::uint16_t value = 0;  // the last value read, kept when a later read fails
    LiveTime changed_at{0};   // when `value` last changed (its first read counts)

    friend bool operator==(const RegisterState&, const RegisterState&) = default;
};

struct RegisterUpdate {
    std::uint16_t address = 0;
    RegisterState state;
};

// Tags are the caller's; the poller only hands them back.
using WriteTag = std::uint64_t;

struct WriteRequest {
    std::uint16_t address = 0;
    std::vector<std::uint16_t> values;  // one: function 6; more: function 16
};

// Why a write was not sent at all.
enum class WriteRefusal : std::uint8_t {
    None,
    NoValues,
    TooMany,  // more than kMaxWriteCount registers
    PastLastRegister,
    NotReadWrite,  // a register no use of the configuration lets the master write
};

struct WriteResult {
    WriteTag tag = 0;
    std::uint16_t address = 0;
    std::uint16_t count = 0;
    WriteRefusal refusal = WriteRefusal::None;
    Outcome outcome = Outcome::Ok;  // when sent
    std::uint8_t exception = 0;
    std::string reason;
};

enum class LinkState : std::uint8_t { Disconnected, Connecting, Connected };

struct LinkChange {
    LinkState state = LinkState::Disconnected;
    std::string reason;    // why the connection failed or was given up
    LiveTime retry_at{0};  // the next attempt, when Disconnected
};

// What changed since the last take_update(): each register whose state
// changed (once, as it is now), the writes that ended, the latest change of
// the connection.
struct PollUpdate {
    std::vector<RegisterUpdate> registers;
    std::vector<WriteResult> writes;
    std::optional<LinkChange> link;

    bool empty() const { return registers.empty() && writes.empty() && !link; }
};

struct PollSettings {
    LiveTime period{200};
    // The wait before the first new connection attempt, doubled after each
    // failed one up to `longest_retry`, and back to the first once a
    // request is answered.
    LiveTime first_retry{500};
    LiveTime longest_retry{8000};
    // Time-outs in a row after which the connection is given up and made
    // anew: a late answer would otherwise keep the stream out of step.
    int timeouts_before_reconnect = 3;
    // A slow read that does not fit in what is left of a period still goes
    // when no slow read went for this long.
    LiveTime slow_read_interval{5000};
};

// One thing for the transport to do.
struct Operation {
    enum class Kind : std::uint8_t { Connect, Close, Read, Write };
    Kind kind = Kind::Connect;
    ReadRequest read;  // Kind::Read
    WriteTag tag = 0;  // Kind::Write
    WriteRequest write;
};

// The polling of the live view as a state machine that reads no clock and
// opens no socket. The owner asks next() for the operation due at a time,
// has the transport do it, hands the result to finish(), and collects the
// changes with take_update(). One operation is under way at a time.
//
// It connects at once; each period it reads the plan (the visible and the
// header registers) from its start, a cycle that took longer than a period
// being followed at once by the next. A failed read marks its registers and
// is tried again in the next period; one the device refused with an
// exception (other than the gateway's two for a node that did not answer) is
// split into reads of one register, so that only the registers it refuses
// stay marked. A slow read (one the gateway could not
// answer from the CAN side, one that timed out, one that took more than
// half a period) would hold up all the others: the slow reads go after
// them, in turn, each when its last time fits in what is left of the
// period, and one in any case every `slow_read_interval`. Queued writes go
// before the reads.
class Poller {
  public:
    explicit Poller(PollInput input, PollSettings settings = {});

    // A new table or new visibility; the plan changes at the next period.
    void set_input(PollInput input);
    void set_period(LiveTime period);

    // Queues a write; its result comes out of a later take_update(), at
    // once when it is refused or there is no connection.
    void queue_write(WriteTag tag, WriteRequest request);

    std::optional<Operation> next(LiveTime now);
    void finish(const Operation& operation, const ClientResult& result, LiveTime now);
    PollUpdate take_update();

    // When next() next has an operation; nothing while one is under way.
    std::optional<LiveTime> next_due() const;

    LinkState link() const { return link_; }
    const std::vector<ReadRequest>& plan() const { return plan_; }
    // The state of a register of the table or the header; null for others.
    const RegisterState* state(std::uint16_t address) const;

  private:
    void take_input(PollInput input);
    std::optional<std::size_t> next_read(LiveTime now);
    void classify_plan();
    void set_slow(std::size_t read, const ClientResult& result, LiveTime now);
    void read_alone(const ReadRequest& read);
    std::vector<std::uint16_t> alone_addresses() const;
    std::size_t index_of(std::uint16_t address) const;  // addresses_.size() when absent
    void mark(std::size_t index, const RegisterState& state);
    void mark_failed(const ReadRequest& read, RegisterStatus status, std::uint8_t exception);
    void answered();
    void lose_connection(std::string reason, LiveTime now);
    void after_timeout();
    void end_write(WriteTag tag, const WriteRequest& request, WriteRefusal refusal,
                   const ClientResult& result);

    PollInput input_;
    PollSettings settings_;
    bool replan_ = false;
    std::vector<ReadRequest> plan_;
    // The table's and the header's registers, ascending, and their states.
    std::vector<std::uint16_t> addresses_;
    std::vector<RegisterState> states_;
    std::vector<bool> read_write_;
    // The last read of each register: slow, and how long it took.
    std::vector<bool> slow_register_;
    std::vector<LiveTime> register_cost_;
    // Registers of a read the device refused: each is read by itself.
    std::vector<bool> alone_register_;
    std::vector<bool> dirty_;
    std::vector<std::size_t> dirty_list_;

    LinkState link_ = LinkState::Disconnected;
    bool in_flight_ = false;
    bool close_wanted_ = false;
    std::string close_reason_;
    LiveTime retry_at_{0};
    LiveTime retry_wait_{0};
    int timeouts_in_a_row_ = 0;

    // Per read of the plan: slow, and the cycle it was last read in.
    std::vector<bool> plan_slow_;
    std::vector<LiveTime> plan_cost_;  // how long it took last
    std::vector<std::uint64_t> read_in_cycle_;
    std::size_t slow_in_plan_ = 0;
    std::size_t slow_cursor_ = 0;
    LiveTime last_slow_read_{0};
    std::optional<std::uint16_t> last_slow_address_;
    std::uint64_t cycle_number_ = 0;
    std::size_t current_ = 0;  // the read under way
    LiveTime started_at_{0};   // when the operation under way began

    bool in_cycle_ = false;
    std::size_t cycle_index_ = 0;
    LiveTime cycle_start_{0};
    LiveTime cycle_due_{0};
    LiveTime last_now_{0};

    std::deque<std::pair<WriteTag, WriteRequest>> writes_;
    PollUpdate update_;
};

// What the transport answers to `operation`.
ClientResult execute(const Operation& operation, ModbusClient& client);

// Runs the operation due at `now`, if any: true when one ran.
bool run_next(Poller& poller, ModbusClient& client, LiveTime now);

}  // namespace plexor::live
