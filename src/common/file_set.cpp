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
    return failure(failed, std::strerror(error));
}

bool in_set(std::span<const SetFile> files, const std::string& name) {
    return std::any_of(files.begin(), files.end(),
                       [&name](const SetFile& file) { return file.name == name; });
}

std::vector<std::string> entry_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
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

// Moves every entry of `from` that `into` lacks, other than the files of the
// set, into `into`: the subfolders of the old folder, which cannot be linked,
// and whatever was added to it while the new one was prepared. False when one
// could not be moved.
bool move_what_is_missing(FileSystem& fs, const fs::path& from, const fs::path& into,
                          std::span<const SetFile> files) {
    bool all_moved = true;
    for (const std::string& name : entry_names(from)) {
        if (in_set(files, name) || exists_as_entry(into / name))
            continue;
        if (fs.rename((from / name).string(), (into / name).string()) != 0)
            all_moved = false;
    }
    return all_moved;
}

// A writer killed before its exchange leaves a sibling folder with some new
// files and links to the folder's other entries; one killed after it leaves
// the old folder, whose subfolders it had still to move back. Whatever the
// folder lacks goes back into it; the rest goes.
void clear_stale_staging(FileSystem& fs, const fs::path& real, std::span<const SetFile> files) {
    for (const fs::path& stale : file_writing::stale_temporaries(real)) {
        if (!is_folder(stale)) {
            ::unlink(stale.c_str());
            continue;
        }
        if (move_what_is_missing(fs, stale, real, files))
            remove_folder(stale);
    }
    // Left by the one-by-one way of a file system that cannot exchange.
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

// The result of the way through a staged folder: done, failed for a reason
// the one-by-one way would meet as well, or not possible here.
struct StagedOutcome {
    enum { Done, Failed, Unavailable } kind = Unavailable;
    SetWriteResult result;
};

StagedOutcome replace_through_staged_folder(const fs::path& folder, const fs::path& real,
                                            std::span<const SetFile> files, FileSystem& fs) {
    fs::path staged;
    if (file_writing::create_temporary_folder(fs, real, staged) < 0)
        return {};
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
        const int fd = fs.open(path.string(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = errno;
        } else {
            error = write_new_file(fs, fd, file.content,
                                   file_writing::attributes_for(real / file.name));
        }
        if (error != 0) {
            remove_folder(staged);
            return {StagedOutcome::Failed, failure(folder / file.name, error)};
        }
    }

    // The folder's other entries come along: files as second links to the
    // same file, subfolders (which cannot be linked) moved after the exchange.
    for (const std::string& name : entry_names(real)) {
        if (in_set(files, name) || is_folder(real / name))
            continue;
        if (fs.link((real / name).string(), (staged / name).string()) != 0) {
            remove_folder(staged);
            return {};
        }
    }
    if (const int error = file_writing::sync_folder(fs, staged); error != 0) {
        remove_folder(staged);
        return {StagedOutcome::Failed, failure(folder, error)};
    }
    if (fs.exchange(staged.string(), real.string()) != 0) {
        remove_folder(staged);
        return {};
    }

    // `staged` now names the old folder. Should an entry not move, the old
    // folder stays for the next writer to clear, so that nothing is lost.
    // Syncing makes the exchange last through a power cut; without it, the
    // folder would still hold one whole set after one.
    if (move_what_is_missing(fs, staged, real, files))
        remove_folder(staged);
    file_writing::sync_folder(fs, real.parent_path());
    return {StagedOutcome::Done, SetWriteResult{true, {}, {}}};
}

// Every new file is written and synced beside its old one before the first
// is renamed over it, which leaves only the renames themselves open to a kill.
SetWriteResult replace_one_by_one(const fs::path& folder, const fs::path& real,
                                  std::span<const SetFile> files, FileSystem& fs) {
    std::vector<fs::path> temporaries;
    const auto discard = [&temporaries](std::size_t from) {
        for (std::size_t i = from; i < temporaries.size(); ++i)
            ::unlink(temporaries[i].c_str());
    };
    for (const SetFile& file : files) {
        const fs::path target = real / file.name;
        fs::path temporary;
        const int fd = file_writing::create_temporary_file(fs, target, temporary);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            temporaries.push_back(temporary);
            error = write_new_file(fs, fd, file.content, file_writing::attributes_for(target));
        }
        if (error != 0) {
            discard(0);
            return failure(folder / file.name, error);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (fs.rename(temporaries[i].string(), (real / files[i].name).string()) != 0) {
            const int error = errno;
            discard(i);
            return failure(folder / files[i].name, error);
        }
    }
    if (const int error = file_writing::sync_folder(fs, real); error != 0)
        return failure(folder, error);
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
    const StagedOutcome staged = replace_through_staged_folder(folder, real, files, fs);
    if (staged.kind != StagedOutcome::Unavailable)
        return staged.result;
    return replace_one_by_one(folder, real, files, fs);
}

}  // namespace plexor
