#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/register_map.h"
#include "compiler/config_loader.h"
#include "compiler/configuration.h"
#include "dictionary/dictionary.h"
#include "language/lang_table.h"

namespace plexor::twin {

// A simulated node's object dictionary, from the configuration's nodes/.
struct NodeDictionary {
    std::string file;  // "nodes/5.eds", as the user sees it
    dictionary::Dictionary dictionary;
};

// What the twin runs: the configuration as the compiler loads it for the
// device images (parameter record and the ten tables), the values the device
// images do not carry but the gateway's behaviour depends on, and the object
// dictionaries of the gateway and the nodes.
struct TwinConfig {
    std::filesystem::path project_dir;  // empty for a configuration built in memory
    compiler::CompileModel model;
    DeviceType device_type = DeviceType::Jumper;
    // Address Start of each transmit PDO row (device type 0), in table order.
    std::vector<std::uint16_t> tpdo_address_start;
    // The Modbus registers as the map shows them, for --explain.
    check::RegisterMap map;

    // The gateway's own dictionary: its DCF file's objects, each at its
    // configured value (ParameterValue) or its default. Nothing for a
    // configuration built in memory, or when the file cannot be made; the
    // gateway then answers only its SDO server objects.
    std::optional<dictionary::Dictionary> gateway_dictionary;
    // Where the gateway's dictionary comes from, or why there is none, for
    // --explain.
    std::string gateway_dictionary_source;
    // The nodes' dictionaries the configuration keeps, by node ID.
    std::map<std::uint8_t, NodeDictionary> node_dictionaries;
    // Node files that cannot be read, by node ID: why. Those nodes are
    // simulated as without a dictionary.
    std::map<std::uint8_t, std::string> unreadable_node_files;
};

// The nodes the twin simulates on its own bus: every node ID 1..127 that
// the SDO client, emergency and node-guarding tables name or whose
// dictionary the configuration keeps, except the gateway's own; ascending.
std::vector<std::uint8_t> simulated_node_ids(const TwinConfig& config);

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
