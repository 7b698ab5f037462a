#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace plexor {

// What a file is at one moment, enough to tell that it was written since: a
// file written whole and renamed into place is a new inode, one written in
// place has a new time or size.
struct FileStamp {
    std::uintmax_t inode = 0;
    std::int64_t modified_ns = 0;
    std::uintmax_t size = 0;

    bool operator==(const FileStamp&) const = default;
};

using FolderStamps = std::map<std::filesystem::path, FileStamp>;

// The plain files directly in `folder`, passing over hidden ones (a save's
// staged copies and records); empty for a folder that cannot be read.
FolderStamps folder_stamps(const std::filesystem::path& folder);

// The files of `after` that are new or changed since `before`, by name.
std::vector<std::filesystem::path> written_since(const FolderStamps& before,
                                                 const FolderStamps& after);

}  // namespace plexor
