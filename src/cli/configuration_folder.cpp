#include "cli/commands.h"

namespace plexor::cli {

bool check_configuration_folder(const std::filesystem::path& project_dir, std::string_view prefix,
                                std::ostream& err) {
    std::error_code ec;
    if (std::filesystem::is_directory(project_dir, ec)) {
        return true;
    }
    err << prefix << project_dir.string() << " is not a configuration folder\n";
    return false;
}

}  // namespace plexor::cli
