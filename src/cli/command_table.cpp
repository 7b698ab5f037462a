/*
 * Holds the table of commands that both the lookup by name and the help text read, so an entry
 * added there is found and listed without further changes. The usage of the map command is put
 * together at compile time from the list of export formats, which keeps it in step with them. The
 * version and help handlers are defined here too, because they need nothing but the output stream.
 */
#include <algorithm>
#include <array>

#include "check/map_format.h"
#include "cli/commands.h"
#include "common/product.h"

namespace plexor::cli {
namespace {

// The unnamed parameters are there to fit CommandHandler; further arguments are ignored.
int run_version(std::span<const std::string>, std::ostream& out, std::ostream&,
                const WorkspaceChoice&) {
    out << "plexor-cli " << SW_Code << " " << SW_Version << "\n";
    return kSuccess;
}

int run_help(std::span<const std::string>, std::ostream& out, std::ostream&,
             const WorkspaceChoice&) {
    print_help(out);
    return kSuccess;
}

// "PROJECT [--format csv|html|markdown] [-o OUT]", from the map's formats.
constexpr std::string_view kMapBefore = "PROJECT [--format ";
constexpr std::string_view kMapAfter = "] [-o OUT]";

// The array below needs its exact length as a constant. One bar fewer than there are names goes
// between them: for csv, html and markdown that is 18 + 10 for the fixed parts, 2 bars and 15
// letters, 45 in all.
constexpr std::size_t map_arguments_size() {
    std::size_t size = kMapBefore.size() + kMapAfter.size() + check::kMapFormats.size() - 1;
    for (const check::MapFormatSpec& format : check::kMapFormats)
        size += format.name.size();
    return size;
}

// Must write exactly what map_arguments_size() counts. One character too many stops the
// compilation, while one too few leaves a null character in the usage. The text has no terminating
// null, which is why the table passes its size along with the pointer.
constexpr std::array<char, map_arguments_size()> kMapArgumentsText = [] {
    std::array<char, map_arguments_size()> out{};
    std::size_t next = 0;
    const auto put = [&](std::string_view text) {
        for (const char c : text)
            out[next++] = c;
    };
    put(kMapBefore);
    for (std::size_t i = 0; i < check::kMapFormats.size(); ++i) {
        if (i > 0)
            put("|");
        put(check::kMapFormats[i].name);
    }
    put(kMapAfter);
    return out;
}();

// Every command, in the order --help lists them.
constexpr std::array kCommands{
    Command{"compile", "PROJECT", "write the four device images into the configuration's bin",
            run_compile_command},
    Command{"eds", "PROJECT OUTPUT.eds [--timestamp YYYY-MM-DDTHH:MM]",
            "write the configuration's EDS file", run_eds_command},
    Command{"dcf", "PROJECT [-o FILE.dcf] [--node-id N]",
            "check the configuration, then write its device configuration file", run_dcf_command},
    Command{"check", "PROJECT [--format text|json]",
            "check the whole configuration; writes nothing (exit 1: errors found)",
            run_check_command},
    Command{"map", std::string_view(kMapArgumentsText.data(), kMapArgumentsText.size()),
            "write the configuration's Modbus register map", run_map_command},
    Command{"simulate",
            "PROJECT [--bind ADDR] [--port N] [--can TRANSPORT] [--nodes FILE] [--trace FILE] "
            "[--trace-append] [--modbus-clients N] [--socketcand-clients N] [--idle-timeout S] "
            "[--socketcand-rtr] [--bus-timing] [--explain]",
            "run the configuration as a software gateway: Modbus TCP (127.0.0.1:1502), a CAN "
            "bus with simulated nodes; --can socketcand:HOST:PORT or socketcan:IFACE",
            run_simulate_command},
    Command{"nodes", "PROJECT add NODE FILE | remove NODE | list | show NODE [--format text|json]",
            "keep the nodes' EDS or DCF files in the configuration (nodes/NODE.eds)",
            run_nodes_command},
    Command{"--version", "", "print the version", run_version},
    Command{"--help", "", "print this text", run_help},
};

// --help lists the summaries in one column; a longer call stands on its own line.
constexpr std::size_t kCallWidth = 31;

// Commands without arguments get no trailing space. The length of this text also decides the
// layout in print_help().
std::string call_of(const Command& command) {
    std::string call(command.name);
    if (!command.arguments.empty()) {
        call += ' ';
        call += command.arguments;
    }
    return call;
}

}  // namespace

// The short form is mapped here instead of having its own entry, so the help lists it once. The
// returned pointer leads into the constant table and stays valid for the whole run.
const Command* find_command(std::string_view name) {
    if (name == "-h") {
        name = "--help";
    }
    const auto found =
        std::find_if(kCommands.begin(), kCommands.end(),
                     [name](const Command& command) { return command.name == name; });
    return found == kCommands.end() ? nullptr : &*found;
}

void print_usage(const Command& command, std::ostream& out) {
    out << "Usage: plexor-cli " << call_of(command) << "\n";
}

void print_help(std::ostream& out) {
    out << "Usage: plexor-cli [--workspace DIR] COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const Command& command : kCommands) {
        const std::string call = call_of(command);
        out << "  " << call;
        // The strict comparison leaves at least one space before the summary. "compile PROJECT"
        // has 15 characters and gets 16 spaces; "check PROJECT [--format text|json]" has 34, so
        // its summary moves to the next line, indented to the same column.
        if (call.size() < kCallWidth) {
            out << std::string(kCallWidth - call.size(), ' ');
        } else {
            out << "\n  " << std::string(kCallWidth, ' ');
        }
        out << command.summary << "\n";
    }
    // The exit codes are written out by hand and must agree with the constants in commands.h.
    out << "\nPROJECT is a configuration's folder when it holds a \"/\" (./Line1), else the\n"
           "name of a configuration in the workspace: --workspace DIR, else $PLEXOR_HOME,\n"
           "else $XDG_DATA_HOME/plexor, else ~/.local/share/plexor.\n"
           "\nExit codes: 0 success, 1 the operation failed, 2 wrong usage.\n";
}

}  // namespace plexor::cli
