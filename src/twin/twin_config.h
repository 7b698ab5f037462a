#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "check/register_map.h"
#include "compiler/config_loader.h"
#include "compiler/configuration.h"
#include "language/lang_table.h"

namespace plexor::twin {

// What the twin runs: the configuration as the compiler loads it for the
// device images (parameter record and the ten tables), and the two values
// the device images do not carry but the gateway's behaviour depends on.
struct TwinConfig {
    std::filesystem::path project_dir;  // empty for a configuration built in memory
    compiler::CompileModel model;
    DeviceType device_type = DeviceType::Jumper;
    // Address Start of each transmit PDO row (device type 0), in table order.
    std::vector<std::uint16_t> tpdo_address_start;
    // The Modbus registers as the map shows them, for --explain.
    check::RegisterMap map;
};

// A configuration ready to run, or why it is refused.
struct TwinLoad {
    std::unique_ptr<TwinConfig> config;  // null when refused
    // The reason, in the words of `plexor-cli check` when the check finds
    // errors (one line per error, then the totals); empty when loaded.
    std::string refusal;

    bool ok() const { return config != nullptr; }
};

// Loads the configuration in `project_dir` for the twin. A configuration
// the check finds errors in is refused, since the device would run it
// differently from what its documents say (or not at all); warnings do not
// refuse it. Nothing is written.
TwinLoad load_twin_config(const compiler::Configuration& configuration,
                          const language::LangTable& texts);
// The same for the configuration in `project_dir`, read first.
TwinLoad load_twin_config(const std::filesystem::path& project_dir,
                          const language::LangTable& texts);

}  // namespace plexor::twin
