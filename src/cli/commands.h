#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workspace/workspace_root.h"

namespace plexor::cli {

// The exit codes, one rule for every command: 0 success; 1 the configuration
// has errors or a file could not be written; 2 wrong usage or no such
// configuration.
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;
inline constexpr int kWrongUsage = 2;
inline constexpr int kNoConfiguration = kWrongUsage;

// Where a configuration named by its name is looked for: the workspace root
// of --workspace DIR, else of the environment (as the configurator chooses it).
struct WorkspaceChoice {
    std::optional<std::filesystem::path> option;
    workspace::EnvironmentLookup environment;
};

// A command takes the arguments after its name and returns its exit code.
// On wrong usage it may say what was wrong; the caller then adds the usage.
using CommandHandler = int (*)(std::span<const std::string> args, std::ostream& out,
                               std::ostream& err, const WorkspaceChoice& workspace);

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

// The folder of the configuration that `project` names: a path when it holds
// a "/" (or is "." or ".."), else the name of a configuration in the
// workspace's PROJECTS. Nothing, after saying so on `err` behind `prefix`,
// when that is no folder: the readers take a missing document for an empty
// one, so a mistyped name would otherwise give the output of an empty
// configuration.
std::optional<std::filesystem::path> find_configuration(std::string_view project,
                                                        const WorkspaceChoice& workspace,
                                                        std::string_view prefix, std::ostream& err);

// plexor-cli with its arguments (the program name left out): takes
// --workspace DIR, runs the command named first, prints the usage after wrong
// usage. Returns the exit code. `environment` chooses the workspace when no
// --workspace is given.
int run_cli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
            const workspace::EnvironmentLookup& environment);

int run_compile_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                        const WorkspaceChoice& workspace);
int run_check_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                      const WorkspaceChoice& workspace);
int run_map_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace);
int run_simulate_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                         const WorkspaceChoice& workspace);
int run_eds_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace);
int run_dcf_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    const WorkspaceChoice& workspace);
int run_nodes_command(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                      const WorkspaceChoice& workspace);

}  // namespace plexor::cli
