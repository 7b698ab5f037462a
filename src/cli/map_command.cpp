#include "cli/commands.h"

namespace plexor::cli {

int run_map_command(std::span<const std::string>, std::ostream&, std::ostream& err,
                    const WorkspaceChoice&) {
    err << "plexor-cli map: not yet\n";
    return kFailed;
}

}  // namespace plexor::cli
