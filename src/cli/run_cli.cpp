/*
 * Takes the program's arguments to the right command and returns its exit code. The workspace
 * option is removed first, so what is left starts with the command name. Wrong usage is handled
 * centrally: a command prints just its problem and returns kWrongUsage, and the usage text follows
 * from here.
 */
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace plexor::cli {

int run_cli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            const workspace::EnvironmentLookup& environment) {
    const workspace::WorkspaceArguments taken = workspace::take_workspace_option(arguments);
    if (!taken.error.empty()) {
        err << "plexor-cli: " << taken.error << "\n\n";
        print_help(err);
        return kWrongUsage;
    }
    // A reference into taken, which must outlive the command's run, as the span passed on views
    // the same strings.
    const std::vector<std::string>& args = taken.rest;
    if (args.empty()) {
        print_help(err);
        return kWrongUsage;
    }
    const Command* command = find_command(args.front());
    if (command == nullptr) {
        err << "plexor-cli: unknown command '" << args.front() << "'\n\n";
        print_help(err);
        return kWrongUsage;
    }
    const WorkspaceChoice workspace{taken.workspace, environment};
    // subspan(1) drops the command name. The list is not empty here, so the rest may be empty but
    // is valid.
    const int exit_code =
        command->run(std::span<const std::string>(args).subspan(1), out, err, workspace);
    if (exit_code == kWrongUsage)
        print_usage(*command, err);
    return exit_code;
}

}  // namespace plexor::cli
