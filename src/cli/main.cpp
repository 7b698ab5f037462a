#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "workspace/workspace_root.h"

int main(int argc, char** argv) {
    namespace cli = plexor::cli;
    const plexor::workspace::WorkspaceArguments taken =
        plexor::workspace::take_workspace_option(std::vector<std::string>(argv + 1, argv + argc));
    if (!taken.error.empty()) {
        std::cerr << "plexor-cli: " << taken.error << "\n\n";
        cli::print_help(std::cerr);
        return cli::kWrongUsage;
    }
    const std::vector<std::string>& args = taken.rest;
    if (args.empty()) {
        cli::print_help(std::cerr);
        return cli::kWrongUsage;
    }
    const cli::Command* command = cli::find_command(args.front());
    if (command == nullptr) {
        std::cerr << "plexor-cli: unknown command '" << args.front() << "'\n\n";
        cli::print_help(std::cerr);
        return cli::kWrongUsage;
    }
    const cli::WorkspaceChoice workspace{taken.workspace, plexor::workspace::process_environment};
    const int exit_code = command->run(std::span<const std::string>(args).subspan(1), std::cout,
                                       std::cerr, workspace);
    if (exit_code == cli::kWrongUsage) {
        cli::print_usage(*command, std::cerr);
    }
    return exit_code;
}
