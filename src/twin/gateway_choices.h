#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plexor::twin {

// How the gateway behaves where its configuration does not say: one record,
// read by the twin where it acts and by --explain where it tells, so that
// the two cannot drift apart.
struct GatewayChoices {
    // Modbus
    std::uint8_t unknown_function_exception = 0x01;
    std::uint8_t unmapped_register_exception = 0x02;
    std::uint8_t read_only_exception = 0x02;
    std::uint8_t bad_count_exception = 0x03;
    std::uint16_t max_read_count = 125;
    std::uint16_t max_write_count = 123;
    std::uint8_t bad_state_command_exception = 0x03;
    // SDO client
    std::uint8_t sdo_timeout_exception = 0x0B;
    std::uint8_t sdo_abort_exception = 0x04;
    // Node guarding: rows per node-guarding register.
    std::uint8_t guard_rows_per_register = 16;
    // CiA 301 NMT state codes.
    std::uint8_t state_initialising = 0;
    std::uint8_t state_stopped = 4;
    std::uint8_t state_operational = 5;
    std::uint8_t state_pre_operational = 127;
};

inline constexpr GatewayChoices kGatewayChoices{};

// One choice in words.
struct ChoiceText {
    std::string_view topic;  // "Modbus", "SDO client", ...
    std::string text;
};

// Every choice of the record, in words, in the order --explain prints them.
std::vector<ChoiceText> describe_choices(const GatewayChoices& choices = kGatewayChoices);

// What the twin does not simulate, one line each.
std::vector<std::string_view> not_simulated();

}  // namespace plexor::twin
