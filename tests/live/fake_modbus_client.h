/*
 * Answers Modbus requests from a map of registers, so that code using a ModbusClient can be tested
 * without a network. Each request logs itself under the mutex and then passes failed(), which may
 * answer with an arranged failure before any register is read or written. Tests set registers and
 * failures straight in the public members and compare the log through take_calls().
 */
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "live/modbus_client.h"

namespace plexor::live::testing {

// A Modbus server in memory behind the client interface, with the failures
// a test arranges. Every call is logged. Safe to use from a worker thread.
class FakeModbusClient final : public ModbusClient {
  public:
    struct Call {
        char kind = 'r';  // 'c' connect, 'x' close, 'r' read, '6' and 'F' (16) writes
        std::uint16_t address = 0;
        std::uint16_t count = 0;
        // The values of a write; left empty for the other kinds.
        std::vector<std::uint16_t> values;
    };

    ClientResult connect() override {
        std::lock_guard lock(mutex);
        // Logged ahead of the refusal, so that failed attempts can be counted too.
        calls.push_back({'c', 0, 0, {}});
        if (refuse_connect)
            return {Outcome::Disconnected, 0, {}, "Connection refused"};
        connected = true;
        // A default result stands for success here and in the requests below.
        return {};
    }
    void close() override {
        std::lock_guard lock(mutex);
        calls.push_back({'x', 0, 0, {}});
        connected = false;
    }
    ClientResult read_registers(std::uint16_t address, std::uint16_t count) override {
        std::lock_guard lock(mutex);
        calls.push_back({'r', address, count, {}});
        ClientResult result;
        if (!failed(address, count, result)) {
            // A register that no test has set reads as 0, because the map's operator[] adds it.
            // The cast wraps at the end of the address space: two registers from 65535 are 65535
            // and 0.
            for (std::uint16_t i = 0; i < count; ++i)
                result.values.push_back(registers[static_cast<std::uint16_t>(address + i)]);
        }
        return result;
    }
    ClientResult write_register(std::uint16_t address, std::uint16_t value) override {
        std::lock_guard lock(mutex);
        calls.push_back({'6', address, 1, {value}});
        // The span points at the parameter, which is enough because store() copies the value
        // before it returns.
        return store(address, std::span(&value, 1));
    }
    ClientResult write_registers(std::uint16_t address,
                                 std::span<const std::uint16_t> values) override {
        std::lock_guard lock(mutex);
        calls.push_back({'F', address, static_cast<std::uint16_t>(values.size()),
                         std::vector<std::uint16_t>(values.begin(), values.end())});
        return store(address, values);
    }

    // The calls so far as text, e.g. "c r1+3 6:20=7 F:50=1,2 x", then forgotten.
    std::string take_calls() {
        // Building the text and clearing the log happen under one lock, so a call from another
        // thread lands either in this text or in the next.
        std::lock_guard lock(mutex);
        std::string text;
        for (const Call& call : calls) {
            if (!text.empty())
                text += ' ';
            if (call.kind == 'c' || call.kind == 'x') {
                text += call.kind;
            } else if (call.kind == 'r') {
                text += "r" + std::to_string(call.address) + "+" + std::to_string(call.count);
            } else {
                text += std::string(call.kind == '6' ? "6:" : "F:") + std::to_string(call.address) +
                        "=";
                for (std::size_t i = 0; i < call.values.size(); ++i)
                    text += (i ? "," : "") + std::to_string(call.values[i]);
            }
        }
        calls.clear();
        return text;
    }

    // Public so that a test can hold it while it changes members that a worker thread also uses.
    // It is not recursive: calling a method of this class while holding it would deadlock.
    std::mutex mutex;
    std::vector<Call> calls;
    std::map<std::uint16_t, std::uint16_t> registers;
    bool connected = false;
    bool refuse_connect = false;
    // A request that touches one of these registers fails so.
    std::map<std::uint16_t, std::uint8_t> exceptions;
    std::set<std::uint16_t> silent;  // times out
    std::set<std::uint16_t> drops;   // the connection is lost on it

  private:
    // The caller already holds the mutex. Registers are tried from the lowest up, and the first
    // with a failure decides; on the same register a drop goes before a timeout and a timeout
    // before an exception. Reading 10 to 12 with 11 silent and 12 dropping therefore times out and
    // leaves the connection up.
    bool failed(std::uint16_t address, std::uint16_t count, ClientResult& result) {
        if (!connected) {
            result = {Outcome::Disconnected, 0, {}, "not connected"};
            return true;
        }
        // Counted as int, so that the end may pass 65535 without the loop condition wrapping; the
        // cast below then maps such addresses back to 0 and up, as the reads and writes do.
        for (int at = address; at < address + count; ++at) {
            const auto reg = static_cast<std::uint16_t>(at);
            if (drops.count(reg)) {
                // From here on requests fail as not connected until connect() succeeds. The entry
                // in drops stays, so touching the register again loses the new connection as well.
                connected = false;
                result = {Outcome::Disconnected, 0, {}, "Connection reset by peer"};
                return true;
            }
            if (silent.count(reg)) {
                result = {Outcome::TimedOut, 0, {}, "Connection timed out"};
                return true;
            }
            if (const auto found = exceptions.find(reg); found != exceptions.end()) {
                result = {Outcome::Exception, found->second, {}, "exception"};
                return true;
            }
        }
        return false;
    }

    // A write is all or nothing: the whole range is checked before the first value is stored, so a
    // failure on its last register leaves the earlier ones unchanged.
    ClientResult store(std::uint16_t address, std::span<const std::uint16_t> values) {
        ClientResult result;
        if (failed(address, static_cast<std::uint16_t>(values.size()), result))
            return result;
        for (std::size_t i = 0; i < values.size(); ++i)
            registers[static_cast<std::uint16_t>(address + i)] = values[i];
        return result;
    }
};

}  // namespace plexor::live::testing
