#include "common/document_pair.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_writing.h"

namespace plexor {
namespace fs = std::filesystem;
namespace {

using file_writing::FileAttributes;

// The first field of a record, then a staged name and its document's name
// for each document, then the last field: names may hold anything but '/'
// and NUL, so the fields end in NUL.
constexpr std::string_view kRecordStart = "plexor-saving-1";
constexpr std::string_view kRecordEnd = "end";
constexpr std::uint64_t kLargestRecord = 64 * 1024;

struct Staged {
    std::string staged;  // names within the folder
    std::string target;
};

WriteResult failure(const fs::path& file, std::string reason) {
    return WriteResult{false, file, std::move(reason), false};
}

std::string error_text(int error) {
    return std::strerror(error);
}

// Saves of one folder, and their completion by readers, take turns across
// programs. Where the file system cannot lock (some network file systems),
// each goes on alone: the record still keeps every save whole.
class FolderLock {
  public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_;
};

std::string record_text(const std::vector<Staged>& entries) {
    std::string text(kRecordStart);
    text += '\0';
    for (const Staged& entry : entries) {
        text += entry.staged;
        text += '\0';
        text += entry.target;
        text += '\0';
    }
    text += kRecordEnd;
    text += '\0';
    return text;
}

bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::optional<std::vector<Staged>> parse_record(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            return std::nullopt;
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() < 2 || fields.front() != kRecordStart || fields.back() != kRecordEnd ||
        fields.size() % 2 != 0)
        return std::nullopt;
    std::vector<Staged> entries;
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
        if (!plain_name(fields[i]) || !plain_name(fields[i + 1]))
            return std::nullopt;
        entries.push_back({fields[i], fields[i + 1]});
    }
    return entries;
}

bool exists_as_entry(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Renames each staged copy that is still there over its document, then
// removes the record: the second half of a save, and what a reader does for
// a save that was interrupted in it. A copy already gone was renamed.
WriteResult complete(const fs::path& folder, const std::vector<Staged>& entries, FileSystem& fs) {
    const fs::path record = folder / kSaveJournalName;
    for (const Staged& entry : entries) {
        const fs::path staged = folder / entry.staged;
        if (!exists_as_entry(staged))
            continue;
        if (fs.rename(staged.string(), (folder / entry.target).string()) != 0) {
            return failure(folder / entry.target,
                           "its new content is ready in " + staged.string() +
                               " but could not be put in place (" + error_text(errno) +
                               "); the save is completed the next time the configuration is "
                               "read");
        }
    }
    if (const int error = file_writing::sync_folder(fs, folder); error != 0) {
        return failure(folder, "the folder could not be synced (" + error_text(error) + ")");
    }
    if (fs.unlink(record.string()) != 0 && errno != ENOENT) {
        return failure(record,
                       "the record of the save could not be removed (" + error_text(errno) + ")");
    }
    file_writing::sync_folder(fs, folder);
    return WriteResult{true, {}, {}, false};
}

WriteResult finish_locked(const fs::path& folder, FileSystem& fs) {
    const fs::path record = folder / kSaveJournalName;
    const ReadResult read = read_whole_file(record, kLargestRecord);
    if (read.missing)
        return WriteResult{true, {}, {}, false};
    const std::string unfinished = "an earlier save of this configuration was interrupted and ";
    if (!read.ok) {
        return failure(record, unfinished + "its record cannot be read (" + read.reason +
                                   "); the documents are left as they are");
    }
    const std::optional<std::vector<Staged>> entries = parse_record(read.bytes);
    if (!entries) {
        return failure(record, unfinished +
                                   "its record is not one this program writes; the documents "
                                   "are left as they are");
    }
    WriteResult done = complete(folder, *entries, fs);
    if (!done.ok)
        done.reason = unfinished + "cannot be completed: " + done.reason;
    return done;
}

fs::path real_folder(const fs::path& folder) {
    // A folder that is a symbolic link (kept on another disk) is written
    // where the link leads.
    std::error_code error;
    fs::path real = fs::canonical(folder, error);
    return error ? folder : real;
}

void remove_staged(FileSystem& fs, const std::vector<fs::path>& staged) {
    for (const fs::path& path : staged)
        fs.unlink(path.string());
}

}  // namespace

WriteResult finish_interrupted_save(const fs::path& folder, FileSystem& fs) {
    // The common case, every read: no save was interrupted.
    if (!exists_as_entry(folder / kSaveJournalName))
        return WriteResult{true, {}, {}, false};
    const fs::path real = real_folder(folder);
    FolderLock lock(real);
    return finish_locked(real, fs);
}

WriteResult write_documents_together(const fs::path& folder, std::span<const SetFile> files,
                                     FileSystem& fs, const ChangedCheck& changed_meanwhile) {
    const fs::path real = real_folder(folder);
    struct stat status {};
    if (::stat(real.c_str(), &status) != 0)
        return failure(folder, error_text(errno));
    if (!S_ISDIR(status.st_mode))
        return failure(folder, error_text(ENOTDIR));
    for (const SetFile& file : files) {
        if (std::optional<std::string> refused = file_writing::not_replaceable(real / file.name))
            return failure(folder / file.name, *refused);
    }

    FolderLock lock(real);
    if (WriteResult earlier = finish_locked(real, fs); !earlier.ok)
        return earlier;
    if (changed_meanwhile) {
        if (const std::optional<fs::path> changed = changed_meanwhile())
            return failure(*changed, "another program changed it since it was read");
    }
    for (const SetFile& file : files) {
        for (const fs::path& stale : file_writing::stale_temporaries(real / file.name))
            fs.unlink(stale.string());
    }
    for (const fs::path& stale : file_writing::stale_temporaries(real / kSaveJournalName))
        fs.unlink(stale.string());

    std::vector<fs::path> staged_paths;
    std::vector<Staged> entries;
    for (const SetFile& file : files) {
        const fs::path target = real / file.name;
        const std::optional<FileAttributes> attributes = file_writing::attributes_for(fs, target);
        if (!attributes) {
            const int error = errno;
            remove_staged(fs, staged_paths);
            return failure(folder / file.name,
                           "its permissions cannot be read: " + error_text(error));
        }
        fs::path staged;
        const int fd = file_writing::create_temporary_file(fs, target, staged);
        if (fd < 0) {
            const int error = errno;
            remove_staged(fs, staged_paths);
            return failure(folder / file.name,
                           "cannot create a file in " + folder.string() + ": " + error_text(error));
        }
        staged_paths.push_back(staged);
        int error = file_writing::fill_file(fs, fd, file.content, *attributes);
        if (fs.close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            remove_staged(fs, staged_paths);
            return failure(folder / file.name, error_text(error));
        }
        entries.push_back({staged.filename().string(), std::string(file.name)});
    }

    // The record goes in whole or not at all: written beside its name, then
    // renamed into it. From that rename on, the save ends new.
    const fs::path record = real / kSaveJournalName;
    fs::path record_staged;
    const int fd = file_writing::create_temporary_file(fs, record, record_staged);
    if (fd < 0) {
        const int error = errno;
        remove_staged(fs, staged_paths);
        return failure(folder,
                       "cannot create a file in " + folder.string() + ": " + error_text(error));
    }
    int error = file_writing::fill_file(fs, fd, record_text(entries), FileAttributes{0600, {}, {}});
    if (fs.close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && fs.rename(record_staged.string(), record.string()) != 0)
        error = errno;
    if (error != 0) {
        fs.unlink(record_staged.string());
        remove_staged(fs, staged_paths);
        return failure(folder, error_text(error));
    }
    const int record_sync = file_writing::sync_folder(fs, real);

    WriteResult done = complete(real, entries, fs);
    if (done.ok && record_sync != 0) {
        done.file = folder;
        done.reason = "the folder could not be synced (" + error_text(record_sync) + ")";
    }
    if (!done.reason.empty()) {
        // Past the record the new documents are certain: telling the user
        // that nothing was written would have them save again.
        done.ok = true;
        done.unconfirmed = true;
    }
    return done;
}

}  // namespace plexor
