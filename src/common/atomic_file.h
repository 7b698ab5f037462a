#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace plexor {

struct WriteResult {
    bool ok = false;
    std::string reason;  // why the write failed, for the user
};

// Writes the whole content to a temporary file in the target's folder, then
// renames it over the target, so readers see the old file or the new one and
// never a truncated one.
WriteResult write_file_atomically(const std::filesystem::path& target, std::string_view content);
WriteResult write_file_atomically(const std::filesystem::path& target,
                                  std::span<const unsigned char> content);

struct ReadResult {
    bool ok = false;
    std::string bytes;
    std::string reason;
};

ReadResult read_whole_file(const std::filesystem::path& path);

}  // namespace plexor
