/*
 * Builds the twin from a configuration in memory and drives it by hand on a simulated clock. A
 * test fills `config`, calls start() and then sends Modbus requests, bus frames or node commands;
 * each of these helpers acts at the time `now` and then runs collect(), which gathers the twin's
 * output in `frames`, `replies` and `events`. Time passes only when a test calls collect() with a
 * later time. The free functions build frames and expected replies, and text() turns frames into
 * strings that can be compared.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "twin/twin.h"

namespace plexor::twin::testing {

// The twin counts in microseconds: ms(500) is 500000.
inline constexpr Micros ms(std::uint64_t milliseconds) {
    return milliseconds * 1000;
}

// The bytes must fit into the frame's data array, as the copy does not check it; `length` is their
// count.
inline CanFrame frame(std::uint32_t id, std::initializer_list<std::uint8_t> bytes) {
    CanFrame f;
    f.id = id;
    f.length = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), f.data.begin());
    return f;
}

// "0x182 [11 22]", "0x705 R1": frames compared and shown as text.
inline std::string text(const CanFrame& f) {
    char head[32];
    std::snprintf(head, sizeof head, "0x%03X ", static_cast<unsigned>(f.id));
    std::string out = head;
    // A remote frame carries no data, only the length it asks for.
    if (f.remote)
        return out + "R" + std::to_string(f.length);
    out += "[";
    for (std::uint8_t i = 0; i < f.length; ++i) {
        char byte[4];
        // The space goes before every byte but the first, so an empty frame reads "[]".
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", f.data[i]);
        out += byte;
    }
    return out + "]";
}

// A configuration built in memory, and the twin running it on a simulated
// clock. A test fills `config`, then calls start().
class TwinTest : public ::testing::Test {
  protected:
    compiler::DeviceParameters& parameters() { return config.model.Device_Parameters; }
    compiler::CompileTables& tables() { return config.model.Tables; }

    void start(TwinOptions options = {}) {
        twin = std::make_unique<Twin>(config, options);
        collect(0);
    }

    // Runs the twin to `at` and keeps what came out.
    void collect(Micros at) {
        // The clock does not run backwards: an earlier `at` runs the twin at `now` once more.
        now = std::max(now, at);
        TwinOutput out = twin->advance(now);
        for (const BusFrame& f : out.frames)
            frames.push_back(f);
        for (CompletedReply& r : out.replies)
            replies.push_back(std::move(r));
        for (TwinEvent& e : out.events)
            events.push_back(std::move(e));
    }

    // The frames on the bus since the last call, as text.
    std::vector<std::string> take_frames() {
        std::vector<std::string> out;
        for (const BusFrame& f : frames)
            out.push_back(text(f.frame));
        frames.clear();
        return out;
    }

    // An empty result means that the answer is still to come; it then arrives in `replies` under
    // the value `tag` has after this call, 1 for the first request.
    std::optional<ModbusReply> request(std::uint8_t function, std::uint16_t address,
                                       std::uint16_t count, std::vector<std::uint16_t> values = {}) {
        auto reply = twin->submit(ModbusRequest{1, function, address, count, std::move(values)},
                                  ++tag, now);
        collect(now);
        return reply;
    }
    std::optional<ModbusReply> read(std::uint16_t address, std::uint16_t count = 1) {
        return request(kReadHoldingRegisters, address, count);
    }
    std::optional<ModbusReply> write(std::uint16_t address, std::vector<std::uint16_t> values) {
        const auto count = static_cast<std::uint16_t>(values.size());
        return request(count == 1 ? kWriteSingleRegister : kWriteMultipleRegisters, address, count,
                       std::move(values));
    }
    // The value of one register, read at once (no SDO on the way).
    std::uint16_t value(std::uint16_t address) {
        const auto reply = read(address);
        EXPECT_TRUE(reply && reply->ok()) << "register " << address;
        // The fallback lets the test go on after the failure was noted.
        return reply && reply->ok() ? reply->registers.at(0) : 0xDEAD;
    }

    // The frame given in is listed in `frames` as well, ahead of the answers to it.
    void receive(const CanFrame& f) {
        twin->receive_frame(f, now);
        collect(now);
    }
    CommandOutcome command(const NodeCommand& c, std::uint32_t source = 0) {
        const CommandOutcome outcome = twin->apply(c, now, source);
        collect(now);
        return outcome;
    }
    // Command 1 starts, and node 0 addresses all nodes.
    void nmt_start_all() { receive(frame(0x000, {1, 0})); }

    // Searches all events since the start, as nothing here clears them.
    bool has_event(std::string_view part) const {
        return std::any_of(events.begin(), events.end(), [&](const TwinEvent& e) {
            return e.text.find(part) != std::string::npos;
        });
    }

    TwinConfig config;
    std::unique_ptr<Twin> twin;
    Micros now = 0;
    std::uint64_t tag = 0;
    std::vector<BusFrame> frames;
    std::vector<CompletedReply> replies;
    std::vector<TwinEvent> events;
};

inline ModbusReply exception(std::uint8_t code) {
    return ModbusReply{code, {}};
}
// Code 0 marks success; an accepted write is expected as registers({}).
inline ModbusReply registers(std::vector<std::uint16_t> values) {
    return ModbusReply{0, std::move(values)};
}

}  // namespace plexor::twin::testing
