/*
 * Turns the command-line words into one action: the workspace option is taken out first, and what
 * remains decides between running, help, version and a usage error. A failed workspace option ends
 * the parsing at once; with nothing left over, the action stays Run, the struct's default.
 */
#include "app/start_arguments.h"

#include "common/product.h"
#include "workspace/workspace_root.h"

namespace plexor::app {

StartArguments parse_start_arguments(const std::vector<std::string>& args) {
    StartArguments out;
    const workspace::WorkspaceArguments taken = workspace::take_workspace_option(args);
    if (!taken.error.empty()) {
        out.action = StartArguments::Action::WrongUsage;
        out.error = taken.error;
        return out;
    }
    out.workspace = taken.workspace;
    // Help and version count only as the single remaining argument: `--help --version` falls
    // through to wrong usage and is reported as unknown argument '--help'.
    if (taken.rest.size() == 1 && (taken.rest[0] == "--help" || taken.rest[0] == "-h")) {
        out.action = StartArguments::Action::Help;
    } else if (taken.rest.size() == 1 && taken.rest[0] == "--version") {
        out.action = StartArguments::Action::Version;
    } else if (!taken.rest.empty()) {
        out.action = StartArguments::Action::WrongUsage;
        out.error = "unknown argument '" + taken.rest[0] + "'";
    }
    return out;
}

std::string start_usage() {
    return "Usage: plexor [--workspace DIR]\n"
           "\n"
           "Starts the configurator of the " +
           std::string(SW_Code) +
           " gateway.\n"
           "\n"
           "  --workspace DIR  keep configurations, settings and language files in DIR\n"
           "                   (default: $PLEXOR_HOME, else $XDG_DATA_HOME/plexor,\n"
           "                   else ~/.local/share/plexor)\n"
           "  --version        print the version\n"
           "  --help           print this text\n";
}

}  // namespace plexor::app
