#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plexor::workspace {

namespace fs = std::filesystem;

// Reads an environment variable; nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment, for the programs' main functions.
std::optional<std::string> process_environment(std::string_view name);

// The folder that holds the user's configurations, settings and language
// files: `option` (--workspace DIR), else $PLEXOR_HOME, else
// $XDG_DATA_HOME/plexor, else ~/.local/share/plexor. An empty variable counts
// as unset, and a relative XDG_DATA_HOME is ignored as the XDG rules ask. A
// relative choice is made absolute against the current folder, so that every
// message names the folder in full. Nothing when no home folder is known.
std::optional<fs::path> choose_workspace_root(const std::optional<fs::path>& option,
                                              const EnvironmentLookup& environment);

// The arguments of a program once --workspace DIR (or --workspace=DIR) is
// taken out of them. `error` says what was wrong: the option without a
// folder, or given twice.
struct WorkspaceArguments {
    std::optional<fs::path> workspace;
    std::vector<std::string> rest;
    std::string error;
};
WorkspaceArguments take_workspace_option(const std::vector<std::string>& args);

// Why the workspace root cannot be used: the folder concerned and the
// system's reason.
struct RootProblem {
    fs::path folder;
    std::string reason;
};

// Creates `root` (with its parents) when it is missing, and tells whether the
// program can create and replace files in it.
std::optional<RootProblem> prepare_root(const fs::path& root);

// The language files the program ships, beside the executable's folder in an
// installed tree (bin/../share/plexor/LANGUAGE); nothing when that folder is
// missing, as in a build tree.
std::optional<fs::path> shipped_language_dir(const fs::path& executable_dir);

}  // namespace plexor::workspace
