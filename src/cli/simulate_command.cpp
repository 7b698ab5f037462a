#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "language/lang_table.h"
#include "twin/explain.h"
#include "twin/twin_config.h"
#include "twin_io/simulate_run.h"

namespace plexor::cli {

int run_simulate_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                         const WorkspaceChoice& workspace) {
    // --explain takes no value: taken out before the options that do.
    std::vector<std::string> rest;
    bool explain = false;
    for (const std::string& arg : args) {
        if (arg == "--explain")
            explain = true;
        else
            rest.push_back(arg);
    }
    static const OptionSpec kOptions[] = {
        {"--bind", {}}, {"--port", {}}, {"--can", {}}, {"--nodes", {}}, {"--trace", {}}};
    const auto parsed = parse_command_arguments(rest, kOptions, "simulate", err);
    if (!parsed)
        return kWrongUsage;
    if (parsed->positional.size() != 1) {
        err << "plexor-cli simulate: expects one PROJECT\n";
        return kWrongUsage;
    }

    twin_io::SimulateOptions options;
    if (const auto bind = parsed->value("--bind"))
        options.bind = *bind;
    if (const auto port = parsed->value("--port")) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
        if (port->empty() || error != std::errc() || end != port->data() + port->size() ||
            value > 65535) {
            err << "plexor-cli simulate: --port is a number from 0 to 65535, not '" << *port
                << "'\n";
            return kWrongUsage;
        }
        options.port = static_cast<std::uint16_t>(value);
    }
    if (const auto can = parsed->value("--can")) {
        auto choice = twin_io::parse_can_choice(*can);
        if (auto* error = std::get_if<std::string>(&choice)) {
            err << "plexor-cli simulate: " << *error << "\n";
            return kWrongUsage;
        }
        options.can = std::get<twin_io::CanChoice>(choice);
    }
    if (const auto nodes = parsed->value("--nodes"))
        options.nodes_file = std::filesystem::path(*nodes);
    if (const auto trace = parsed->value("--trace"))
        options.trace_file = std::filesystem::path(*trace);

    const auto found =
        find_configuration(parsed->positional[0], workspace, "plexor-cli simulate: ", err);
    if (!found)
        return kWrongUsage;

    language::LangTable texts;
    language::Load_Default_Language(texts);
    const twin::TwinLoad loaded = twin::load_twin_config(*compiler::Read_Configuration(*found), texts);
    if (!loaded.ok()) {
        err << loaded.refusal;
        err << "plexor-cli simulate: the configuration has errors; fix them first (plexor-cli "
               "check shows them)\n";
        return kFailed;
    }
    if (explain) {
        out << twin::explain_text(*loaded.config, texts);
        return kSuccess;
    }
    return twin_io::run_simulation(*loaded.config, options, out, err);
}

}  // namespace plexor::cli
