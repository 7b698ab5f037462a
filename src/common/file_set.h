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
// carried over. Where the file system cannot exchange two names, the folder
// is renamed aside and the sibling renamed into its place: a kill between
// the two leaves the folder missing, never mixed, and the next write puts
// back what it held. Where no sibling folder can be made, nothing is written.
// The folder must exist. A name of the set that stands for a folder, a
// symbolic link or another special file stops the write before anything is
// touched: the set cannot replace it together with the others.
// The old folder is removed only once all its other entries are back in the
// new one; otherwise it is kept and named in the failure, with the new files
// in place.
SetWriteResult replace_files_together(const std::filesystem::path& folder,
                                      std::span<const SetFile> files,
                                      FileSystem& fs = system_file_system());

}  // namespace plexor
