/*
 * Runs a simulation of a configuration, or with --explain prints what it would do and ends.
 * Options are gathered into one structure, with range checks, before the project is looked up, so
 * a bad option costs no reading. The configuration is then loaded into the simulation's own form,
 * and a refusal there stops the command. Both the explanation and the simulation use the same two
 * results, the loaded configuration and the options.
 */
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
namespace {

// A whole number from `low` to `high`, or nothing.
std::optional<unsigned> whole_number(const std::string& text, unsigned low, unsigned high) {
    unsigned value = 0;
    // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
    // is refused, not read as 12. It takes no sign or leading space for an unsigned value, and a
    // number too large for the type gives an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// How the servers treat their clients, with the options of this run.
std::string connections_text(const twin_io::SimulateOptions& options) {
    const auto seconds = [](std::int64_t micros) {
        // Whole seconds, rounded down: 30'000'000 gives "30 s" and 1'500'000 gives "1 s". Zero
        // means no time-out and reads "none".
        return micros == 0 ? std::string("none") : std::to_string(micros / 1'000'000) + " s";
    };
    return "Connections\n"
           "  Modbus TCP: at most " + std::to_string(options.modbus.max_clients) +
           " clients at once (--modbus-clients); socketcand: at most " +
           std::to_string(options.socketcand.max_clients) +
           " (--socketcand-clients). A new client beyond takes the place of the one idle "
           "longest.\n"
           "  Idle time-out: " + seconds(options.modbus.idle_timeout_micros) +
           " (--idle-timeout, 0 for none): a Modbus client that sends nothing while no answer "
           "of it waits, or a socketcand client with no byte either way, is closed.\n"
           "  Request time-out: " + seconds(options.modbus.request_timeout_micros) +
           ": a Modbus request whose bytes have not all come by then closes its connection.\n"
           "  Framing: every request is taken by its MBAP length; a protocol identifier other "
           "than 0 or a length under 2 closes the connection unanswered; a request longer than "
           "254 bytes is read whole and answered with exception 03.\n"
           "  Bus timing: " +
           std::string(options.bus_timing
                           ? "on: each frame takes its bit time at the configured bit rate "
                             "(standard frames, worst-case bit stuffing, the lowest identifier "
                             "first when several wait), simulated nodes answer after their delay "
                             "(1 ms unless delay NODE MS sets it), and the bus load of the last "
                             "second is reported every 10 s"
                           : "off (--bus-timing): frames take no time on the bus") +
           "\n"
           "  Remote frames to socketcand clients: " +
           std::string(options.socketcand.remote_frames
                           ? "sent as < rtr ID SECONDS.MICROS LENGTH > (--socketcand-rtr)"
                           : "none (--socketcand-rtr sends them)") +
           "\n";
}

}  // namespace

int run_simulate_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                         const WorkspaceChoice& workspace) {
    // The switches take no value: taken out before the options that do.
    std::vector<std::string> rest;
    bool explain = false;
    bool trace_append = false;
    bool socketcand_rtr = false;
    bool bus_timing = false;
    // A switch is recognised in any position and may be repeated without effect. Everything else
    // keeps its order in rest, since an option and its value must stay neighbours.
    for (const std::string& arg : args) {
        if (arg == "--explain")
            explain = true;
        else if (arg == "--trace-append")
            trace_append = true;
        else if (arg == "--socketcand-rtr")
            socketcand_rtr = true;
        else if (arg == "--bus-timing")
            bus_timing = true;
        else
            rest.push_back(arg);
    }
    static const OptionSpec kOptions[] = {
        {"--bind", {}},          {"--port", {}},    {"--can", {}},
        {"--nodes", {}},         {"--trace", {}},   {"--modbus-clients", {}},
        {"--socketcand-clients", {}}, {"--idle-timeout", {}}};
    const auto parsed = parse_command_arguments(rest, kOptions, "simulate", err);
    if (!parsed)
        return kWrongUsage;
    if (parsed->positional.size() != 1) {
        err << "plexor-cli simulate: expects one PROJECT\n";
        return kWrongUsage;
    }

    // Starts with the defaults of the structure; an option that was not given leaves its default
    // alone.
    twin_io::SimulateOptions options;
    if (const auto bind = parsed->value("--bind"))
        options.bind = *bind;
    if (const auto port = parsed->value("--port")) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port->data(), port->data() + port->size(), value);
        // The upper limit is tested on the wide value, because the cast below would turn 65536
        // into 0. Port 0 itself is accepted.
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
        // The choice holds either a message or a parsed value; the message must be ruled out
        // first, as std::get throws on the wrong alternative.
        if (auto* error = std::get_if<std::string>(&choice)) {
            err << "plexor-cli simulate: " << *error << "\n";
            return kWrongUsage;
        }
        options.can = std::get<twin_io::CanChoice>(choice);
    }
    struct Limit {
        const char* option;
        unsigned low;
        unsigned high;
    };
    // Each row gives an option and its inclusive range, for the test and the message alike. A new
    // row also needs its own branch below, because the last else takes whatever is not named
    // before it.
    for (const Limit& limit : {Limit{"--modbus-clients", 1, 1000},
                               Limit{"--socketcand-clients", 1, 1000},
                               Limit{"--idle-timeout", 0, 86400}}) {
        const auto text = parsed->value(limit.option);
        if (!text)
            continue;
        const auto value = whole_number(*text, limit.low, limit.high);
        if (!value) {
            err << "plexor-cli simulate: " << limit.option << " is a number from " << limit.low
                << " to " << limit.high << ", not '" << *text << "'\n";
            return kWrongUsage;
        }
        // Comparing with a string_view compares the characters; two plain char pointers would be
        // compared by address.
        if (limit.option == std::string_view("--modbus-clients")) {
            options.modbus.max_clients = *value;
        } else if (limit.option == std::string_view("--socketcand-clients")) {
            options.socketcand.max_clients = *value;
        } else {
            // One option sets the idle time of both servers. The value is widened before it is
            // multiplied: 86400 seconds are 86'400'000'000 microseconds, more than 32 bits hold.
            options.modbus.idle_timeout_micros = std::int64_t{*value} * 1'000'000;
            options.socketcand.idle_timeout_micros = std::int64_t{*value} * 1'000'000;
        }
    }
    options.socketcand.remote_frames = socketcand_rtr;
    options.bus_timing = bus_timing;
    // Appending needs a file to append to, so the switch alone is refused and not ignored.
    if (trace_append && !parsed->value("--trace")) {
        err << "plexor-cli simulate: --trace-append goes with --trace FILE\n";
        return kWrongUsage;
    }
    options.trace_append = trace_append;
    if (const auto nodes = parsed->value("--nodes"))
        options.nodes_file = std::filesystem::path(*nodes);
    if (const auto trace = parsed->value("--trace"))
        options.trace_file = std::filesystem::path(*trace);

    const auto found =
        find_configuration(parsed->positional[0], workspace, "plexor-cli simulate: ", err);
    if (!found)
        return kWrongUsage;

    // The table supplies the texts for the refusal as well as for the explanation, so it is filled
    // before the configuration is loaded.
    language::LangTable texts;
    language::Load_Default_Language(texts);
    const twin::TwinLoad loaded = twin::load_twin_config(*compiler::Read_Configuration(*found), texts);
    if (!loaded.ok()) {
        // The refusal is printed as it comes, without a line end added here; the hint then follows
        // it.
        err << loaded.refusal;
        err << "plexor-cli simulate: the configuration has errors; fix them first (plexor-cli "
               "check shows them)\n";
        return kFailed;
    }
    // Returns before the simulation is started. The earlier checks have all run, so a
    // configuration with errors is refused here as well.
    if (explain) {
        out << twin::explain_text(*loaded.config, texts) << '\n' << connections_text(options);
        return kSuccess;
    }
    // The exit code of the simulation becomes that of the command.
    return twin_io::run_simulation(*loaded.config, options, out, err);
}

}  // namespace plexor::cli
