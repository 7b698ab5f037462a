#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"

int main(int argc, char** argv) {
    namespace cli = plexor::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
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
    const int exit_code =
        command->run(std::span<const std::string>(args).subspan(1), std::cout, std::cerr);
    if (exit_code == cli::kWrongUsage) {
        cli::print_usage(*command, std::cerr);
    }
    return exit_code;
}
