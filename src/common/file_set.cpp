#include "common/file_set.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_writing.h"

namespace plexor {
namespace fs = std::filesystem;
namespace {

using file_writing::FileAttributes;

SetWriteResult failure(const fs::path& failed, std::string reason) {
    return SetWriteResult{false, failed, std::move(reason)};
}

SetWriteResult failure(const fs::path& failed, int error) {
    return failure(failed, std::string(std::strerror(error)));
}

bool in_set(std::span<const SetFile> files, const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&name](const SetFile& file) { return file.name == name; });
}

std::string error_text(int error) {
    return std::strerror(error);
}

bool exists_as_entry(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool is_folder(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void remove_folder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// What moving the entries of one folder into another came to.
struct MoveOutcome {
    int list_error = 0;     // the folder could not be listed: nothing was moved
    std::string not_moved;  // the first entry that could not be moved
    int move_error = 0;

    bool all_moved() const { return list_error == 0 && not_moved.empty(); }
};

// Moves every entry of `from` that `into` lacks, other than the files of the
// set, into `into`: the subfolders of the old folder, which cannot be linked,
// and whatever was added to it while the new one was prepared. A folder that
// cannot be listed moves nothing and says so: its entries are unknown, so it
// must never be taken for empty and removed.
MoveOutcome move_what_is_missing(FileSystem& fs, const fs::path& from, const fs::path& into,
                                 std::span<const SetFile> files) {
    MoveOutcome outcome;
    std::vector<std::string> names;
    if (fs.list_folder(from.string(), names) != 0) {
        outcome.list_error = errno;
        return outcome;
    }
    for (const std::string& name : names) {
        if (in_set(files, name) || exists_as_entry(into / name))
            continue;
        if (fs.rename((from / name).string(), (into / name).string()) != 0 &&
            outcome.not_moved.empty()) {
            outcome.move_error = errno;
            outcome.not_moved = name;
        }
    }
    return outcome;
}

// A writer killed before its swap leaves a sibling folder with some new
// files and links to the folder's other entries; one killed after it leaves
// the old folder, whose subfolders it had still to move back; one killed
// between the two renames of a file system that cannot exchange names leaves
// both, and the folder itself missing (made again empty by the caller).
// Whatever the folder lacks goes back into it; the rest goes, but only from
// a folder whose every entry was seen.
void clear_stale_staging(FileSystem& fs, const fs::path& real, std::span<const SetFile> files) {
    for (const fs::path& stale : file_writing::stale_temporaries(real)) {
        if (!is_folder(stale)) {
            ::unlink(stale.c_str());
            continue;
        }
        if (move_what_is_missing(fs, stale, real, files).all_moved())
            remove_folder(stale);
    }
    // Left by the one-by-one way of earlier versions.
    for (const SetFile& file : files) {
        for (const fs::path& stale : file_writing::stale_temporaries(real / file.name))
            ::unlink(stale.c_str());
    }
}

// Fills the newly created file and closes it; 0 or errno. The file is left synced.
int write_new_file(FileSystem& fs, int fd, std::string_view content,
                   const FileAttributes& attributes) {
    int error = file_writing::fill_file(fs, fd, content, attributes);
    if (fs.close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

bool cannot_exchange(int error) {
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Puts the staged folder in the place of `real` where the file system cannot
// exchange two names: the folder is renamed aside, then the staged one into
// its place. A kill between the two leaves no folder, never a mix; the next
// writer puts back what the old folder held. On success `old` names the old
// folder; on failure the folder is as it was and the staged one is gone.
std::optional<SetWriteResult> swap_by_two_renames(FileSystem& fs, const fs::path& folder,
                                                  const fs::path& real, const fs::path& staged,
                                                  fs::path& old) {
    // A fresh name to rename onto: an empty folder is replaced by a rename.
    if (file_writing::create_temporary_folder(fs, real, old) < 0) {
        const int error = errno;
        remove_folder(staged);
        return failure(folder, error);
    }
    if (fs.rename(real.string(), old.string()) != 0) {
        const int error = errno;
        ::rmdir(old.c_str());
        remove_folder(staged);
        return failure(folder, error);
    }
    if (fs.rename(staged.string(), real.string()) != 0) {
        const int error = errno;
        if (fs.rename(old.string(), real.string()) != 0) {
            return failure(folder, error_text(error) + "; the folder is kept whole as " +
                                       old.string() + ", as it could not be renamed back");
        }
        remove_folder(staged);
        return failure(folder, error);
    }
    return std::nullopt;
}

SetWriteResult replace_through_staged_folder(const fs::path& folder, const fs::path& real,
                                             std::span<const SetFile> files, FileSystem& fs) {
    fs::path staged;
    if (file_writing::create_temporary_folder(fs, real, staged) < 0) {
        // Without a folder beside it the files could only be renamed one by
        // one, which a failure or a kill part-way would leave mixed.
        return failure(folder, "no folder can be made beside it to prepare the new files in (" +
                                   error_text(errno) +
                                   "), and its files are only ever replaced "
                                   "together; nothing was written");
    }
    struct stat folder_status {};
    if (::stat(real.c_str(), &folder_status) == 0) {
        // The staged folder becomes the folder: it keeps what the user set.
        [[maybe_unused]] const int refused =
            ::chown(staged.c_str(), folder_status.st_uid, folder_status.st_gid);
        ::chmod(staged.c_str(), folder_status.st_mode & 07777);
    }

    for (const SetFile& file : files) {
        const fs::path path = staged / file.name;
        int error = 0;
        const std::optional<FileAttributes> attributes =
            file_writing::attributes_for(fs, real / file.name);
        const int fd =
            attributes ? fs.open(path.string(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
        if (fd < 0) {
            error = errno;
        } else {
            error = write_new_file(fs, fd, file.content, *attributes);
        }
        if (error != 0) {
            remove_folder(staged);
            return failure(folder / file.name, error);
        }
    }

    // The folder's other entries come along: files as second links to the
    // same file, subfolders (which cannot be linked) moved after the swap.
    // Where links cannot be made, the files are moved after the swap as well.
    std::vector<std::string> names;
    if (fs.list_folder(real.string(), names) != 0) {
        const int error = errno;
        remove_folder(staged);
        return failure(folder, error);
    }
    for (const std::string& name : names) {
        if (in_set(files, name) || is_folder(real / name))
            continue;
        if (fs.link((real / name).string(), (staged / name).string()) != 0)
            break;
    }
    if (const int error = file_writing::sync_folder(fs, staged); error != 0) {
        remove_folder(staged);
        return failure(folder, error);
    }

    fs::path old = staged;  // after an exchange, `staged` names the old folder
    if (fs.exchange(staged.string(), real.string()) != 0) {
        const int error = errno;
        if (!cannot_exchange(error)) {
            remove_folder(staged);
            return failure(folder, error);
        }
        if (auto refused = swap_by_two_renames(fs, folder, real, staged, old))
            return *refused;
    }
    // Syncing makes the swap last through a power cut; without it, the
    // folder would still hold one whole set after one.
    file_writing::sync_folder(fs, real.parent_path());

    // Should an entry not move back, the old folder stays for the next writer
    // to clear, and the user is told where it is: nothing is lost.
    const MoveOutcome moved = move_what_is_missing(fs, old, real, files);
    if (moved.list_error != 0) {
        return failure(old, "the new files are in " + folder.string() +
                                ", but what the folder held before could not be listed (" +
                                error_text(moved.list_error) +
                                "); it is kept whole here, and the next write puts back what "
                                "the folder lacks");
    }
    if (!moved.not_moved.empty()) {
        return failure(old / moved.not_moved,
                       "the new files are in " + folder.string() +
                           ", but this entry could not "
                           "be moved back into it (" +
                           error_text(moved.move_error) +
                           "); it is kept here, and the next write puts it back");
    }
    remove_folder(old);
    return SetWriteResult{true, {}, {}};
}

}  // namespace

SetWriteResult replace_files_together(const fs::path& folder, std::span<const SetFile> files,
                                      FileSystem& fs) {
    // A folder that is a symbolic link keeps its link: the folder behind it is
    // the one replaced.
    const std::optional<fs::path> followed = file_writing::follow_links(folder);
    if (!followed)
        return failure(folder, errno);
    if (*followed != folder) {
        if (const std::optional<std::string> refused =
                file_writing::link_refused(folder, *followed))
            return failure(folder, *refused);
    }
    fs::path real = followed->lexically_normal();
    if (!real.has_filename())
        real = real.parent_path();
    struct stat status {};
    if (::lstat(real.c_str(), &status) != 0)
        return failure(folder, errno);
    if (!S_ISDIR(status.st_mode))
        return failure(folder, ENOTDIR);
    for (const SetFile& file : files) {
        if (::lstat((real / file.name).c_str(), &status) != 0 || S_ISREG(status.st_mode))
            continue;
        return failure(folder / file.name, S_ISDIR(status.st_mode)   ? "it is a folder, not a file"
                                           : S_ISLNK(status.st_mode) ? "it is a symbolic link"
                                                                     : "it is not a regular file");
    }

    clear_stale_staging(fs, real, files);
    return replace_through_staged_folder(folder, real, files, fs);
}

}  // namespace plexor
