#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "common/file_system.h"

namespace plexor {

// One file of a set: its name within the folder and its whole content.
struct SetFile {
    std::string_view name;
    std::string_view content;
};

// On failure `file` is the file, or the folder, that could not be written.
using SetWriteResult = WriteResult;

// Replaces the files of a set in `folder` together: afterwards the folder
// holds either all the old files or all the new ones, also when the writer is
// killed or the disk fills up at any point. The new files are written and
// synced in a sibling folder, which then takes the folder's place in one
// rename (an exchange of the two names); every other entry of the folder is
// carried over. The folder must exist. A name of the set that stands for a
// folder, a symbolic link or another special file stops the write before
// anything is touched: the set cannot replace it together with the others.
// Where the file system cannot exchange two names, the new files are written
// and synced beside the old ones and then renamed over them one by one: only
// a failure or a kill between two of those renames can then leave a mix.
SetWriteResult replace_files_together(const std::filesystem::path& folder,
                                      std::span<const SetFile> files,
                                      FileSystem& fs = system_file_system());

}  // namespace plexor
