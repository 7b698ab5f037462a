#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plexor::app {

// What the configurator's command line asks for. Qt's own options (-platform
// and the like) are taken out by QApplication before these are read.
struct StartArguments {
    enum class Action { Run, Help, Version, WrongUsage };
    Action action = Action::Run;
    std::optional<std::filesystem::path> workspace;  // --workspace DIR
    std::string error;                               // with WrongUsage
};

StartArguments parse_start_arguments(const std::vector<std::string>& args);

// The text of --help.
std::string start_usage();

}  // namespace plexor::app
