#pragma once

// What the single-file writer and the writer of a set of files share: the
// names of their temporary files, what a replaced file keeps, and syncing.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

namespace plexor::file_writing {

// Where a path leads once every symbolic link on its last component is
// followed, so that a link is kept and the file behind it replaced. A link to
// nothing leads to the name it points at. Nothing, with errno set, when the
// links loop or cannot be read.
std::optional<std::filesystem::path> follow_links(const std::filesystem::path& path);

// Why the entry at `file` must not be replaced by a new file: a folder, a
// symbolic link or another special file, or a file the user write-protected
// (as an editor refuses to save over one). Nothing for a regular file that
// may be written, or no entry at all.
std::optional<std::string> not_replaceable(const std::filesystem::path& file);

// A symbolic link is written through only to a file inside the folder that
// holds the link, or inside a folder named here (the workspace root, set at
// start-up), so that a link cannot steer a write onto a stranger's file.
void allow_link_targets_in(const std::filesystem::path& folder);
// Why a write through `link` to `target`, where its links lead, is refused:
// both named. Nothing when the target lies where links may lead.
std::optional<std::string> link_refused(const std::filesystem::path& link,
                                        const std::filesystem::path& target);

// The owner and permission bits a new file takes in place of `target`: those
// of the target when it exists, otherwise those of any new file. Nothing,
// with errno set, when the target exists but its bits cannot be read: the
// write must then stop rather than replace it with other bits.
struct FileAttributes {
    mode_t permissions = 0;
    std::optional<uid_t> owner;
    std::optional<gid_t> group;
};
std::optional<FileAttributes> attributes_for(FileSystem& fs, const std::filesystem::path& target);

// Our temporary names: "." + the target's name + ".plexor-" + six random
// characters, the target's name cut so that the whole stays well within the
// 255 bytes a name may have. They are hidden, recognisably ours, and tell
// which target they were for.
std::string temporary_prefix(const std::filesystem::path& target);
inline constexpr std::size_t kRandomPartLength = 6;

// Creates a new file (opened for writing, readable by its owner only) or
// folder with a temporary name beside `target`. -1 with errno set on failure.
int create_temporary_file(FileSystem& fs, const std::filesystem::path& target,
                          std::filesystem::path& created);
int create_temporary_folder(FileSystem& fs, const std::filesystem::path& target,
                            std::filesystem::path& created);

// Our temporary entries for `target` that a writer killed before this process
// started left behind: a writer still at work may own a newer one.
std::vector<std::filesystem::path> stale_temporaries(const std::filesystem::path& target);

// Writes all of `content` to `fd`, syncs it to the disk and gives it the
// attributes. The file stays open. 0, or the errno of the failed call.
int fill_file(FileSystem& fs, int fd, std::string_view content, const FileAttributes& attributes);

// Syncs a folder, so that a rename within it survives a power cut. 0, or the
// errno of the failed call; a file system that cannot sync folders counts as
// success.
int sync_folder(FileSystem& fs, const std::filesystem::path& folder);

// "what: reason" with the text of an errno.
std::string failure_text(const std::string& what, int error);

}  // namespace plexor::file_writing
