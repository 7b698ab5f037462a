#pragma once

#include <ostream>
#include <span>
#include <string>

namespace plexor::cli {

// Each sub-command takes the arguments after its name and returns the exit
// code: 0 success, 1 the operation failed, 2 wrong usage.
int run_compile_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int run_eds_command(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace plexor::cli
