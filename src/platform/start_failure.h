#pragma once

#include <filesystem>
#include <string>

namespace plexor::platform {

// Why `program` (a path holding a "/") could not be started, for the user:
// the system's text for a file that is missing or may not be run, else a
// word on what it is. Asked after a start has failed.
std::string start_failure_reason(const std::filesystem::path& program);

}  // namespace plexor::platform
