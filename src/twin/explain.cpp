/*
 * Builds one plain-text report from a loaded configuration and a register map. explain_text
 * streams the settings, the choices, the dictionaries, what is not simulated and the register map,
 * in that order, into a single string stream. The helpers append to that stream and end their own
 * last line, so the blank lines between sections are written by explain_text. The choices and the
 * limits come from describe_choices and not_simulated, not from the configuration.
 */
#include "twin/explain.h"

#include <cstdio>
#include <sstream>

#include "compiler/device_parameters.h"
#include "twin/gateway_choices.h"

namespace plexor::twin {
namespace {

std::string on_off(bool set) {
    return set ? "on" : "off";
}

// The CANopen settings of the configuration as the twin runs them.
void settings_text(const TwinConfig& config, std::ostream& out) {
    const compiler::DeviceParameters& p = config.model.Device_Parameters;
    const auto flag = [&](std::uint32_t bit) { return (p.CAN_Flags & bit) != 0; };
    out << "Configuration\n";
    if (!config.project_dir.empty())
        out << "  folder: " << config.project_dir.string() << '\n';
    out << "  device type: " << device_type_number(config.device_type) << '\n'
        << "  node ID: " << p.CAN_Node_ID << ", bit rate " << p.CAN_Bit_Rate
        << " bit/s (its timing simulated with --bus-timing only)\n"
        << "  operational at start-up: " << on_off(flag(compiler::kFlagOperationalAtStart))
        << '\n'
        << "  network start: " << on_off(flag(compiler::kFlagNetworkStart));
    // The delay is appended to the line still open; the line break follows after the if, with or
    // without it.
    if (flag(compiler::kFlagNetworkStart))
        out << ", after " << p.CAN_Start_Delay << " ms";
    // SDO_Timeout counts tenths of a millisecond: 5005 prints as 500.5 ms.
    out << '\n'
        << "  SDO client time-out: " << p.SDO_Timeout / 10 << '.' << p.SDO_Timeout % 10 << " ms\n"
        << "  state register: ";
    if (flag(compiler::kFlagStateOnModbus))
        out << p.State_Register << '\n';
    else
        out << "off\n";
    out << "  node guarding: ";
    if (flag(compiler::kFlagNodeGuarding))
        out << "registers " << p.NG_Register_1 << " and " << p.NG_Register_2 << ", "
            << config.model.Tables.NodeGuard_Table.count() << " node(s)\n";
    else
        out << "off\n";
    out << "  heartbeat: ";
    if (p.Heartbeat_Time > 0)
        out << "every " << p.Heartbeat_Time << " ms\n";
    else
        out << "off\n";
    out << "  SYNC: ";
    // SYNC shows as running only for the DIP switch device type, with the enable set and a period
    // above 0. The period is held in thousandths of a millisecond, so 20000 prints as 20 ms.
    if (config.device_type == DeviceType::DipSwitch && p.SYNC_Enable != 0 && p.SYNC_Time > 0)
        out << "every " << p.SYNC_Time / 1000 << " ms\n";
    else
        out << "off\n";
}

// Which dictionary the gateway and each simulated node follow.
void dictionaries_text(const TwinConfig& config, std::ostream& out) {
    out << "Object dictionaries (the nodes' while they are simulated: not on a real bus)\n";
    // The short line is for a configuration with neither a project folder nor a gateway
    // dictionary. Otherwise gateway_dictionary_source is printed, whether a dictionary is held or
    // not.
    if (config.project_dir.empty() && !config.gateway_dictionary) {
        out << "  gateway: its SDO server objects only\n";
    } else {
        out << "  gateway: ";
        if (config.gateway_dictionary)
            out << config.gateway_dictionary->entry_count() << " entries, "
                << config.gateway_dictionary_source
                << "; its SDO server objects as their table gives them\n";
        else
            out << config.gateway_dictionary_source << "; its SDO server objects only\n";
    }
    const std::vector<std::uint8_t> nodes = simulated_node_ids(config);
    if (nodes.empty())
        out << "  no simulated node\n";
    for (const std::uint8_t node : nodes) {
        // The cast makes the stream print a number; an 8-bit value would come out as a character,
        // 65 as A.
        out << "  node " << static_cast<unsigned>(node) << ": ";
        // A node with a dictionary is finished inside this branch; its continue keeps it from the
        // text for nodes without one.
        if (const auto found = config.node_dictionaries.find(node);
            found != config.node_dictionaries.end()) {
            const dictionary::Dictionary& d = found->second.dictionary;
            out << found->second.file;
            if (!d.product_name.empty())
                out << " (" << d.product_name << ")";
            out << ", " << d.entry_count()
                << " entries at their default values; absent objects and sub-indexes, writes to "
                   "read-only ones and reads of write-only ones are aborted\n";
            continue;
        }
        // An unreadable file and no file differ only in this first part; both fall through to the
        // same closing text, as the node is then described by the SDO client rows alone.
        if (const auto unreadable = config.unreadable_node_files.find(node);
            unreadable != config.unreadable_node_files.end())
            out << "its file cannot be read (" << unreadable->second << "); ";
        else
            out << "no dictionary; ";
        out << "it holds the objects the SDO client rows name, starting at 0\n";
    }
}

void map_text(const check::RegisterMap& map, std::ostream& out) {
    out << "Modbus registers (register, 400001 + register, access: what fills the high byte | the low "
           "byte)\n";
    if (map.uses.empty()) {
        out << "  none: every read and write gives exception 02\n";
        return;
    }
    // By index, since map.duplicate is read at the same position as map.uses.
    for (std::size_t i = 0; i < map.uses.size(); ++i) {
        const check::RegisterUse& use = map.uses[i];
        char head[48];
        // With each field within its width the head takes 28 characters; snprintf cuts a longer
        // one at the buffer's 47. The temporary string gives %s its terminating null and lives
        // until the call returns.
        std::snprintf(head, sizeof head, "  %5u  %6u  %-10s ", static_cast<unsigned>(use.address),
                      static_cast<unsigned>(check::holding_register_number(use.address)),
                      std::string(check::access_name(use.access)).c_str());
        out << head << (use.high.empty() ? "-" : use.high) << " | "
            << (use.low.empty() ? "-" : use.low) << "  [" << check::source_name(use.source)
            << ", " << check::source_place(use.place) << "]";
        if (!use.mnemonic.empty())
            out << " " << use.mnemonic;
        if (map.duplicate[i])
            out << "  (used twice)";
        out << '\n';
    }
}

}  // namespace

std::string explain_text(const TwinConfig& config, const check::RegisterMap& map) {
    std::ostringstream out;
    settings_text(config, out);
    out << "\nThe gateway's behaviour where the configuration does not fix it\n";
    for (const ChoiceText& choice : describe_choices())
        out << "  " << choice.topic << ": " << choice.text << '\n';
    out << '\n';
    dictionaries_text(config, out);
    out << "\nNot simulated\n";
    for (std::string_view line : not_simulated())
        out << "  " << line << '\n';
    out << '\n';
    map_text(map, out);
    return out.str();
}

// The configuration already holds a map, so none is built here.
std::string explain_text(const TwinConfig& config, const language::LangTable&) {
    return explain_text(config, config.map);
}

}  // namespace plexor::twin
