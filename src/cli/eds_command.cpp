#include "cli/commands.h"

namespace plexor::cli {

int run_eds_command(std::span<const std::string>, std::ostream&, std::ostream& err) {
    err << "plexor-cli: 'eds' is not available in this build\n";
    return 2;
}

}  // namespace plexor::cli
