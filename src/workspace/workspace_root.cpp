/*
 * Settles which folder the program works in and makes it usable. take_workspace_option splits the
 * folder option from the other arguments, choose_workspace_root weighs it against the environment
 * and the user's home, and prepare_root creates the chosen folder and checks that it takes new
 * entries. Choosing creates nothing on disk. Variables are read through a lookup passed in by the
 * caller, and process_environment is the one that asks the real environment.
 */
#include "workspace/workspace_root.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace plexor::workspace {
namespace {

constexpr std::string_view kOption = "--workspace";

// A variable set to nothing counts as unset, so an empty PLEXOR_HOME falls through to the next
// choice instead of naming an empty path.
std::optional<std::string> non_empty(const EnvironmentLookup& environment, std::string_view name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

std::optional<fs::path> home_folder(const EnvironmentLookup& environment) {
    if (const auto home = non_empty(environment, "HOME"))
        return fs::path(*home);
    // A session without HOME (a service, a cleaned environment) still has
    // an entry in the user database.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return fs::path(entry->pw_dir);
    return std::nullopt;
}

// Fixes a relative path against the current folder, so a later change of folder does not move it:
// "work/../data" in /home/u gives "/home/u/data". The ".." is folded as text, without following
// links.
fs::path absolute_or_as_is(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

}  // namespace

std::optional<std::string> process_environment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> choose_workspace_root(const std::optional<fs::path>& option,
                                              const EnvironmentLookup& environment) {
    if (option && !option->empty())
        return absolute_or_as_is(*option);
    if (const auto home = non_empty(environment, "PLEXOR_HOME"))
        return absolute_or_as_is(*home);
    // A relative value is ignored, as the XDG base directory rules ask, and the home folder is
    // tried next.
    if (const auto data_home = non_empty(environment, "XDG_DATA_HOME");
        data_home && fs::path(*data_home).is_absolute())
        return fs::path(*data_home) / "plexor";
    if (const auto home = home_folder(environment))
        return absolute_or_as_is(*home / ".local" / "share" / "plexor");
    return std::nullopt;
}

WorkspaceArguments take_workspace_option(const std::vector<std::string>& args) {
    WorkspaceArguments out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string> value;
        if (arg == kOption) {
            if (i + 1 == args.size()) {
                out.error = "--workspace needs a folder";
                return out;
            }
            // The next argument is taken whatever it looks like, so "--workspace --help" names a
            // folder called "--help".
            value = args[++i];
        } else if (arg.starts_with(std::string(kOption) + "=")) {
            value = arg.substr(kOption.size() + 1);
        } else {
            out.rest.push_back(arg);
            continue;
        }
        if (value->empty()) {
            out.error = "--workspace needs a folder";
            return out;
        }
        if (out.workspace) {
            out.error = "--workspace is given twice";
            return out;
        }
        out.workspace = fs::path(*value);
    }
    return out;
}

std::optional<RootProblem> prepare_root(const fs::path& root) {
    std::error_code ec;
    const std::string not_a_folder = std::make_error_code(std::errc::not_a_directory).message();
    if (fs::exists(root, ec) && !fs::is_directory(root, ec))
        return RootProblem{root, not_a_folder};
    if (!fs::is_directory(root, ec)) {
        // Missing parents are created too, since ~/.local/share may not exist yet.
        fs::create_directories(root, ec);
        if (ec)
            return RootProblem{root, ec.message()};
        if (!fs::is_directory(root, ec))
            return RootProblem{root, not_a_folder};
    }
    // Every file is written as a temporary file renamed over the old one, so
    // the folder itself must take new entries.
    if (access(root.c_str(), W_OK | X_OK) != 0)
        return RootProblem{root, std::generic_category().message(errno)};
    return std::nullopt;
}

std::optional<fs::path> shipped_language_dir(const fs::path& executable_dir) {
    // The folder is sought beside the program's own: "/usr/bin" gives
    // "/usr/share/plexor/LANGUAGE". executable_dir must come without a trailing slash, because the
    // parent_path of "/usr/bin/" is "/usr/bin".
    const fs::path dir = (executable_dir.parent_path() / "share" / "plexor" / "LANGUAGE");
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return std::nullopt;
    return dir.lexically_normal();
}

}  // namespace plexor::workspace
