/*
 * Turns the PROJECT argument of a command into an existing folder, or prints the reason and
 * returns nothing. A plain name is looked up in the workspace; anything else is used as a path as
 * it stands. The prefix lets each command put its own name before the message.
 */
#include "cli/commands.h"
#include "workspace/workspace.h"

namespace plexor::cli {

std::optional<std::filesystem::path> find_configuration(std::string_view project,
                                                        const WorkspaceChoice& workspace,
                                                        std::string_view prefix,
                                                        std::ostream& err) {
    const std::string argument(project);
    // With an error code is_directory does not throw; a path that cannot be queried counts as not
    // being a folder.
    std::error_code ec;
    if (!workspace::is_plain_folder_name(argument)) {
        const std::filesystem::path folder(argument);
        if (std::filesystem::is_directory(folder, ec))
            return folder;
        err << prefix << folder.string() << " is not a configuration folder\n";
        return std::nullopt;
    }
    const auto root = workspace::choose_workspace_root(workspace.option, workspace.environment);
    if (!root) {
        err << prefix << "no home folder is known; give --workspace DIR or a path\n";
        return std::nullopt;
    }
    // With the root /w, the name demo becomes /w/PROJECTS/demo. A folder demo in the working
    // directory is not tried, which is why the message below suggests ./demo.
    const std::filesystem::path folder = *root / "PROJECTS" / argument;
    if (std::filesystem::is_directory(folder, ec))
        return folder;
    err << prefix << "there is no configuration '" << argument << "' in "
        << (*root / "PROJECTS").string() << " (write ./" << argument << " for a folder here)\n";
    return std::nullopt;
}

}  // namespace plexor::cli
