#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace plexor::cli {

// The exit codes of every command.
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;  // the operation failed
inline constexpr int kWrongUsage = 2;

// A command takes the arguments after its name and returns its exit code.
// On wrong usage it may say what was wrong; the caller then adds the usage.
using CommandHandler = int (*)(std::span<const std::string> args, std::ostream& out,
                               std::ostream& err);

struct Command {
    std::string_view name;
    std::string_view arguments;  // what follows the name, as usage and --help show it
    std::string_view summary;
    CommandHandler run;
};

// The command called `name`; nothing for an unknown name.
const Command* find_command(std::string_view name);

// "Usage: plexor-cli compile PROJECT_DIR": the one spelling of a command's usage.
void print_usage(const Command& command, std::ostream& out);
// The text of --help: every command with its summary, and the exit codes.
void print_help(std::ostream& out);

// False, after saying so on `err` behind `prefix`, when `project_dir` is no
// folder: the readers take a missing document for an empty one, so a mistyped
// folder would otherwise give the output of an empty configuration.
bool check_configuration_folder(const std::filesystem::path& project_dir, std::string_view prefix,
                                std::ostream& err);

int run_compile_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int run_eds_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace plexor::cli
