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

// A settings file that exists but is not well-formed or not a settings
// document is renamed to "<name>.bad-YYYYMMDD-HHMMSS" before new settings are
// written, never written over. Why not, when it could not be renamed: the
// settings are then not written.
std::optional<std::string> set_aside_if_foreign(const std::filesystem::path& settings_file);

}  // namespace plexor::workspace
