#include "cli/commands.h"

namespace plexor::cli {

int run_compile_command(std::span<const std::string>, std::ostream&, std::ostream& err) {
    err << "plexor-cli: 'compile' is not available in this build\n";
    return 2;
}

}  // namespace plexor::cli
