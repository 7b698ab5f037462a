/*
 * Decides, one operation at a time, what a Modbus connection does next, with the time passed in
 * and the client touched only by execute(). A caller alternates next() and finish(), since nothing
 * new is handed out while an operation is in flight, and collects the changes with take_update().
 * Queued writes go ahead of reads, reads run in cycles of one period, and within a cycle the reads
 * known to be slow come last. What is known of each register lives in vectors parallel to the
 * sorted addresses_, so an index is good only until take_input() replaces the table.
 */
#include "live/poller.h"

#include <algorithm>
#include <utility>

namespace plexor::live {

Poller::Poller(PollInput input, PollSettings settings) : settings_(settings) {
    retry_wait_ = settings_.first_retry;
    take_input(std::move(input));
    // classify_plan() has to follow whenever plan_ is replaced, because it sizes the vectors that
    // are indexed by read.
    plan_ = plan_reads(input_, alone_addresses());
    classify_plan();
}

void Poller::take_input(PollInput input) {
    std::vector<std::uint16_t> addresses;
    addresses.reserve(input.registers.size() + input.header.size());
    for (const LiveRegister& row : input.registers)
        addresses.push_back(row.address);
    addresses.insert(addresses.end(), input.header.begin(), input.header.end());
    sort_unique(addresses);

    // States carry over to the new table by address.
    std::vector<RegisterState> states(addresses.size());
    std::vector<bool> slow(addresses.size(), false);
    std::vector<bool> alone(addresses.size(), false);
    std::vector<LiveTime> cost(addresses.size(), LiveTime{0});
    // Both address lists ascend without repeats, so one pass matches them: with 10, 20, 30 before
    // and 20, 30, 40 now, 20 and 30 keep their state, slowness, lone reading and cost, while 40
    // starts blank.
    for (std::size_t i = 0, j = 0; i < addresses.size() && j < addresses_.size();) {
        if (addresses_[j] < addresses[i]) {
            ++j;
        } else if (addresses[i] < addresses_[j]) {
            ++i;
        } else {
            slow[i] = slow_register_[j];
            alone[i] = alone_register_[j];
            cost[i] = register_cost_[j];
            states[i++] = states_[j++];
        }
    }
    // One read-write row is enough to open a register to writes, however many rows share its
    // address. A register that only the header names stays closed.
    std::vector<bool> read_write(addresses.size(), false);
    for (const LiveRegister& row : input.registers) {
        if (row.read_write) {
            const auto at = std::lower_bound(addresses.begin(), addresses.end(), row.address);
            read_write[static_cast<std::size_t>(at - addresses.begin())] = true;
        }
    }
    addresses_ = std::move(addresses);
    states_ = std::move(states);
    slow_register_ = std::move(slow);
    alone_register_ = std::move(alone);
    register_cost_ = std::move(cost);
    read_write_ = std::move(read_write);
    dirty_.assign(addresses_.size(), false);
    dirty_list_.clear();
    input_ = std::move(input);
}

void Poller::set_input(PollInput input) {
    take_input(std::move(input));
    // The old plan stays in use until the next cycle begins, because a cycle under way and a read
    // in flight hold indexes into it.
    replan_ = true;
}

void Poller::set_period(LiveTime period) {
    settings_.period = period;
    // The next cycle is counted again from the start of the last one: begun at 5000 with the
    // period cut from 1000 to 200, it is due at 5200 instead of 6000.
    if (link_ == LinkState::Connected)
        cycle_due_ = cycle_start_ + period;
}

// A write ends in one WriteResult. It is made here when the write is refused or there is no
// connection, otherwise by finish() or, for a write still queued, by lose_connection().
void Poller::queue_write(WriteTag tag, WriteRequest request) {
    WriteRefusal refusal = WriteRefusal::None;
    const std::size_t count = request.values.size();
    if (count == 0) {
        refusal = WriteRefusal::NoValues;
    } else if (count > kMaxWriteCount) {
        refusal = WriteRefusal::TooMany;
    } else if (request.address + count > 0x10000) {
        // Address 65535 may take one value, as 65536 is not above 0x10000, but not two. This has
        // to be settled before the loop below, whose cast to 16 bits would wrap round to register
        // 0.
        refusal = WriteRefusal::PastLastRegister;
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t index = index_of(static_cast<std::uint16_t>(request.address + i));
            if (index == addresses_.size() || !read_write_[index]) {
                refusal = WriteRefusal::NotReadWrite;
                break;
            }
        }
    }
    if (refusal != WriteRefusal::None) {
        end_write(tag, request, refusal, {});
    } else if (link_ != LinkState::Connected || close_wanted_) {
        end_write(tag, request, WriteRefusal::None,
                  ClientResult{Outcome::Disconnected, 0, {}, "not connected"});
    } else {
        writes_.emplace_back(tag, std::move(request));
    }
}

std::optional<Operation> Poller::next(LiveTime now) {
    last_now_ = std::max(last_now_, now);
    if (in_flight_)
        return std::nullopt;
    Operation operation;
    // A close goes ahead of everything, even of writes already queued; lose_connection() then ends
    // those as Disconnected.
    if (close_wanted_) {
        operation.kind = Operation::Kind::Close;
    } else if (link_ == LinkState::Disconnected) {
        if (now < retry_at_)
            return std::nullopt;
        link_ = LinkState::Connecting;
        operation.kind = Operation::Kind::Connect;
    } else if (link_ == LinkState::Connecting) {
        return std::nullopt;
    } else if (!writes_.empty()) {
        operation.kind = Operation::Kind::Write;
        operation.tag = writes_.front().first;
        operation.write = std::move(writes_.front().second);
        writes_.pop_front();
    } else {
        if (!in_cycle_) {
            if (now < cycle_due_)
                return std::nullopt;
            if (replan_) {
                plan_ = plan_reads(input_, alone_addresses());
                replan_ = false;
                classify_plan();
            }
            cycle_start_ = now;
            // The due time counts from the actual start, so a late cycle moves the later ones
            // along and leaves no backlog: with a period of 1000, a cycle due at 1000 but begun at
            // 1300 makes the next due at 2300.
            cycle_due_ = now + settings_.period;
            cycle_index_ = 0;
            ++cycle_number_;
            in_cycle_ = true;
        }
        const std::optional<std::size_t> read = next_read(now);
        if (!read) {
            // With in_cycle_ false, next_due() names the start of the next period; left true, it
            // would keep asking to be called at once.
            in_cycle_ = false;
            return std::nullopt;
        }
        current_ = *read;
        // A fast read that turns slow in this cycle would otherwise be picked a second time by the
        // search for slow reads.
        read_in_cycle_[current_] = cycle_number_;
        operation.kind = Operation::Kind::Read;
        operation.read = plan_[current_];
    }
    started_at_ = now;
    in_flight_ = true;
    return operation;
}

void Poller::finish(const Operation& operation, const ClientResult& result, LiveTime now) {
    last_now_ = std::max(last_now_, now);
    in_flight_ = false;
    switch (operation.kind) {
        case Operation::Kind::Connect:
            if (result.ok()) {
                link_ = LinkState::Connected;
                update_.link = LinkChange{LinkState::Connected, {}, LiveTime{0}};
                timeouts_in_a_row_ = 0;
                in_cycle_ = false;
                cycle_due_ = now;
            } else {
                lose_connection(result.reason, now);
            }
            return;
        case Operation::Kind::Close:
            close_wanted_ = false;
            lose_connection(std::move(close_reason_), now);
            return;
        case Operation::Kind::Read:
            if (result.outcome == Outcome::Disconnected) {
                lose_connection(result.reason, now);
                return;
            }
            if (result.ok()) {
                std::size_t index = index_of(operation.read.address);
                for (std::size_t i = 0; i < result.values.size() && i < operation.read.count; ++i) {
                    const auto address = static_cast<std::uint16_t>(operation.read.address + i);
                    while (index < addresses_.size() && addresses_[index] < address)
                        ++index;
                    if (index == addresses_.size() || addresses_[index] != address)
                        continue;
                    RegisterState state = states_[index];
                    state.status = RegisterStatus::Ok;
                    state.exception = 0;
                    // changed_at moves only with the value: a register that recovers from a
                    // failure with its old value keeps its old time, and the first value ever read
                    // counts as a change.
                    if (!state.has_value || state.value != result.values[i]) {
                        state.has_value = true;
                        state.value = result.values[i];
                        state.changed_at = now;
                    }
                    mark(index, state);
                }
                answered();
            } else if (result.outcome == Outcome::Exception) {
                mark_failed(operation.read, RegisterStatus::Exception, result.exception);
                // The gateway's own two say a node did not answer, which
                // reads of one register would only wait for more often.
                if (result.exception != kGatewayPathUnavailable &&
                    result.exception != kGatewayTargetFailed)
                    read_alone(operation.read);
                answered();
            } else {
                mark_failed(operation.read, RegisterStatus::TimedOut, 0);
                after_timeout();
            }
            set_slow(current_, result, now);
            return;
        case Operation::Kind::Write:
            end_write(operation.tag, operation.write, WriteRefusal::None, result);
            if (result.outcome == Outcome::Disconnected) {
                lose_connection(result.reason, now);
            } else if (result.outcome == Outcome::TimedOut) {
                after_timeout();
            } else {
                answered();
            }
            return;
    }
}

// The fast reads in plan order, then the slow ones in turn: each that its
// last time says fits in what is left of the period, and one in any case
// when none has been read for a while, so that even one that always takes
// longer than a period is tried again now and then.
std::optional<std::size_t> Poller::next_read(LiveTime now) {
    while (cycle_index_ < plan_.size() && plan_slow_[cycle_index_])
        ++cycle_index_;
    if (cycle_index_ < plan_.size())
        return cycle_index_++;
    if (slow_in_plan_ == 0)
        return std::nullopt;
    const bool overdue = now - last_slow_read_ >= settings_.slow_read_interval;
    std::optional<std::size_t> first;
    // The search starts at the cursor and goes round the plan once. With 300 left of the period
    // and slow reads that last cost 500 and 200, the second is taken; if neither fits, the first
    // in turn is taken, provided the interval has passed.
    for (std::size_t looked = 0; looked < plan_.size(); ++looked) {
        const std::size_t index = (slow_cursor_ + looked) % plan_.size();
        if (!plan_slow_[index] || read_in_cycle_[index] == cycle_number_)
            continue;
        if (now + plan_cost_[index] <= cycle_due_) {
            first = index;
            break;
        }
        if (!first && overdue)
            first = index;
    }
    if (!first)
        return std::nullopt;
    slow_cursor_ = *first + 1;
    last_slow_read_ = now;
    last_slow_address_ = plan_[*first].address;
    return first;
}

void Poller::classify_plan() {
    plan_slow_.assign(plan_.size(), false);
    plan_cost_.assign(plan_.size(), LiveTime{0});
    read_in_cycle_.assign(plan_.size(), 0);
    slow_in_plan_ = 0;
    for (std::size_t i = 0; i < plan_.size(); ++i) {
        // A read is slow if one of its registers was, and is expected to cost as much as the
        // dearest of them: registers with costs of 40 and 700 make a read of 700.
        std::size_t index = index_of(plan_[i].address);
        for (; index < addresses_.size() && addresses_[index] < plan_[i].address + plan_[i].count;
             ++index) {
            if (slow_register_[index])
                plan_slow_[i] = true;
            plan_cost_[i] = std::max(plan_cost_[i], register_cost_[index]);
        }
        if (plan_slow_[i])
            ++slow_in_plan_;
    }
    // The turn goes on after the last slow read, wherever it is now.
    slow_cursor_ = 0;
    // With the last slow read at 40 and new reads at 10, 40 and 90, the cursor stops at the one at
    // 90.
    while (last_slow_address_ && slow_cursor_ < plan_.size() &&
           plan_[slow_cursor_].address <= *last_slow_address_)
        ++slow_cursor_;
}

// A read is slow when it waited for the CAN side in vain (a time-out, or
// the gateway's own exception for a target that did not answer) or took
// more than half a period: each such read would hold up all the others.
void Poller::set_slow(std::size_t read, const ClientResult& result, LiveTime now) {
    const bool gateway_gave_up =
        result.outcome == Outcome::Exception &&
        (result.exception == kGatewayPathUnavailable || result.exception == kGatewayTargetFailed);
    // With a period of 1000, an answer after 500 is still fast and one after 501 is slow. The
    // verdict is made anew after each read, so a slow one that answers quickly again returns to
    // the fast reads.
    const LiveTime cost = now - started_at_;
    const bool slow =
        result.outcome == Outcome::TimedOut || gateway_gave_up || cost * 2 > settings_.period;
    plan_cost_[read] = cost;
    if (plan_slow_[read] != slow) {
        plan_slow_[read] = slow;
        if (slow)
            ++slow_in_plan_;
        else
            --slow_in_plan_;
    }
    // By register, so that a new plan knows them.
    const ReadRequest& request = plan_[read];
    for (std::size_t index = index_of(request.address);
         index < addresses_.size() && addresses_[index] < request.address + request.count;
         ++index) {
        slow_register_[index] = slow;
        register_cost_[index] = cost;
    }
}

// The device refuses one register of a read and answers with one exception
// for all of them: from the next period on each is read by itself, so that
// only the ones it refuses are marked.
void Poller::read_alone(const ReadRequest& read) {
    // A read of one register cannot be split further; without this test its refusal would call for
    // a new plan every period. A register once marked stays alone as long as it is in the table.
    if (read.count < 2)
        return;
    for (std::size_t index = index_of(read.address);
         index < addresses_.size() && addresses_[index] < read.address + read.count; ++index)
        alone_register_[index] = true;
    replan_ = true;
}

std::vector<std::uint16_t> Poller::alone_addresses() const {
    // The result ascends because addresses_ does, which the binary search in plan_reads() relies
    // on.
    std::vector<std::uint16_t> alone;
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        if (alone_register_[i])
            alone.push_back(addresses_[i]);
    }
    return alone;
}

// Any reply counts here, an exception included, since it shows that the connection works. A
// connect alone does not reset the retry wait, so a server that accepts connections and drops them
// unanswered still meets growing waits.
void Poller::answered() {
    timeouts_in_a_row_ = 0;
    retry_wait_ = settings_.first_retry;
}

void Poller::after_timeout() {
    // Time-outs of reads and writes count together. The close itself is left to next(), so that it
    // goes through an operation like everything else done to the client.
    if (++timeouts_in_a_row_ >= settings_.timeouts_before_reconnect) {
        close_wanted_ = true;
        close_reason_ = "no answer to " + std::to_string(timeouts_in_a_row_) + " requests in a row";
    }
}

void Poller::lose_connection(std::string reason, LiveTime now) {
    for (const ReadRequest& read : plan_)
        mark_failed(read, RegisterStatus::Disconnected, 0);
    while (!writes_.empty()) {
        end_write(writes_.front().first, writes_.front().second, WriteRefusal::None,
                  ClientResult{Outcome::Disconnected, 0, {}, reason});
        writes_.pop_front();
    }
    link_ = LinkState::Disconnected;
    in_cycle_ = false;
    timeouts_in_a_row_ = 0;
    // The wait is doubled after its use: from 500 with a limit of 3000, the retries come after
    // 500, 1000, 2000, 3000 and then 3000 each time.
    retry_at_ = now + retry_wait_;
    retry_wait_ = std::min(retry_wait_ * 2, settings_.longest_retry);
    update_.link = LinkChange{LinkState::Disconnected, std::move(reason), retry_at_};
}

void Poller::end_write(WriteTag tag, const WriteRequest& request, WriteRefusal refusal,
                       const ClientResult& result) {
    WriteResult done;
    done.tag = tag;
    done.address = request.address;
    // Capped before the cast: a request of 70000 values, refused as TooMany, is reported as 65535
    // and does not wrap to 4464.
    done.count = static_cast<std::uint16_t>(std::min<std::size_t>(request.values.size(), 0xFFFF));
    done.refusal = refusal;
    done.outcome = result.outcome;
    done.exception = result.exception;
    done.reason = result.reason;
    update_.writes.push_back(std::move(done));
}

void Poller::mark_failed(const ReadRequest& read, RegisterStatus status, std::uint8_t exception) {
    std::size_t index = index_of(read.address);
    for (; index < addresses_.size() && addresses_[index] < read.address + read.count; ++index) {
        // Starting from the old state keeps the last value read, so a failed register still has it
        // beside the new status.
        RegisterState state = states_[index];
        state.status = status;
        state.exception = exception;
        mark(index, state);
    }
}

// A state equal to the stored one reports nothing, so steady values add no registers to an update.
// The flag in dirty_ keeps an index from being listed twice.
void Poller::mark(std::size_t index, const RegisterState& state) {
    if (states_[index] == state)
        return;
    states_[index] = state;
    if (!dirty_[index]) {
        dirty_[index] = true;
        dirty_list_.push_back(index);
    }
}

std::size_t Poller::index_of(std::uint16_t address) const {
    const auto at = std::lower_bound(addresses_.begin(), addresses_.end(), address);
    if (at == addresses_.end() || *at != address)
        return addresses_.size();
    return static_cast<std::size_t>(at - addresses_.begin());
}

PollUpdate Poller::take_update() {
    PollUpdate update = std::move(update_);
    update_ = {};
    // Indexes are listed in the order they changed; sorting them gives the consumer ascending
    // addresses. A register that changed twice since the last update appears once, with its latest
    // state.
    std::sort(dirty_list_.begin(), dirty_list_.end());
    update.registers.reserve(dirty_list_.size());
    for (const std::size_t index : dirty_list_) {
        update.registers.push_back(RegisterUpdate{addresses_[index], states_[index]});
        dirty_[index] = false;
    }
    dirty_list_.clear();
    return update;
}

// No time means that only finish() can move things on. Times already past are raised to last_now_,
// the latest time the poller was told.
std::optional<LiveTime> Poller::next_due() const {
    if (in_flight_ || link_ == LinkState::Connecting)
        return std::nullopt;
    if (close_wanted_)
        return last_now_;
    if (link_ == LinkState::Disconnected)
        return std::max(retry_at_, last_now_);
    if (!writes_.empty() || in_cycle_)
        return last_now_;
    return std::max(cycle_due_, last_now_);
}

// The pointer leads into states_ and holds only until set_input() replaces the table; an address
// outside the table gives null.
const RegisterState* Poller::state(std::uint16_t address) const {
    const std::size_t index = index_of(address);
    return index == addresses_.size() ? nullptr : &states_[index];
}

ClientResult execute(const Operation& operation, ModbusClient& client) {
    switch (operation.kind) {
        case Operation::Kind::Connect:
            return client.connect();
        case Operation::Kind::Close:
            client.close();
            return {};
        case Operation::Kind::Read:
            return client.read_registers(operation.read.address, operation.read.count);
        case Operation::Kind::Write:
            // One value goes out as function 6, two up to kMaxWriteCount as function 16;
            // queue_write() has already refused other sizes.
            if (operation.write.values.size() == 1)
                return client.write_register(operation.write.address, operation.write.values[0]);
            return client.write_registers(operation.write.address, operation.write.values);
    }
    return {};
}

// One step on the caller's clock. Start and end carry the same time, so a read costs zero here and
// turns slow only by its outcome. False means that no operation was handed out.
bool run_next(Poller& poller, ModbusClient& client, LiveTime now) {
    const std::optional<Operation> operation = poller.next(now);
    if (!operation)
        return false;
    poller.finish(*operation, execute(*operation, client), now);
    return true;
}

}  // namespace plexor::live
