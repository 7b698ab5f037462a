#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace plexor {

// How writing a file, or a set of files, went: on failure the file (or
// folder) that could not be written and why, for the user.
// A write that reached its target but whose last step, the sync that makes
// it survive a power cut, failed is `ok` and `unconfirmed`, with the reason:
// the new content is what every reader now sees, so it must never be taken
// for a failure and written again over itself.
struct WriteResult {
    bool ok = false;
    std::filesystem::path file;
    std::string reason;
    bool unconfirmed = false;
};

// Writes the whole content to a temporary file in the target's folder, syncs
// it, then renames it over the target, so readers see the old file or the new
// one and never a truncated one. What the user set on the target stays: its
// permission bits (and owner, where we may), and a symbolic link, whose file
// is the one replaced. A folder or other special file is never replaced.
// Temporary files that a killed writer left for the same target are removed
// first.
WriteResult write_file_atomically(const std::filesystem::path& target, std::string_view content,
                                  FileSystem& fs = system_file_system());
WriteResult write_file_atomically(const std::filesystem::path& target,
                                  std::span<const unsigned char> content,
                                  FileSystem& fs = system_file_system());

// No configuration document or language file comes anywhere near this; a
// larger file is refused rather than read into memory.
inline constexpr std::uint64_t kLargestReadFile = std::uint64_t{64} << 20;

struct ReadResult {
    bool ok = false;
    // The file does not exist. Any other failure (no permission, a link loop,
    // a folder, too large) is an error that the reader must report.
    bool missing = false;
    std::string bytes;
    std::string reason;  // why it could not be read, for the user
};

// Reads a regular file whole, refusing one larger than `limit` bytes, and a
// folder, pipe or device without reading it.
ReadResult read_whole_file(const std::filesystem::path& path,
                           std::uint64_t limit = kLargestReadFile);

}  // namespace plexor
