#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plexor::workspace {

// Why the settings file exists but cannot be read (no permission, a link
// that loops, a folder): "cannot be read: Permission denied". Nothing when it
// is missing or readable, well-formed or not. Such a file is reported at
// start-up and never replaced: the settings in it are only unreadable.
std::optional<std::string> unreadable_settings_file(const std::filesystem::path& settings_file);

}  // namespace plexor::workspace
