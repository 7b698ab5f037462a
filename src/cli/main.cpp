#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "workspace/workspace_root.h"

int main(int argc, char** argv) {
    return plexor::cli::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr, plexor::workspace::process_environment);
}
