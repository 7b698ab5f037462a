/*
 * Settles where a target's links lead and whether it may be replaced, then makes and fills hidden
 * temporary entries beside it. The steps feed each other: follow_links yields the path to check
 * and to name, attributes_for reads what the new file keeps, and create_temporary_file returns the
 * descriptor that fill_file writes. Renaming into place is left to the caller, who can then make
 * it last with sync_folder. Only the functions that take a FileSystem send calls through it, and
 * even those go to the system directly for owner, permission bits and umask. The folders links may
 * lead to are one list for the whole process.
 */
#include "common/file_writing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plexor::file_writing {
namespace fs = std::filesystem;
namespace {

// Linux gives up after 40 links as well.
constexpr int kMostLinks = 40;
// Leaves room for the dot, ".plexor-" and the random part within 255 bytes.
constexpr std::size_t kKeptNameBytes = 200;
// Six characters out of 62 give about 57 billion names, so a second try is already rare; the bound
// only keeps the loop finite.
constexpr int kNameAttempts = 100;

// When this process started, near enough: the static initialisers run before
// main. A temporary file older than this belongs to no writer of ours.
const timespec kProcessStart = [] {
    // Zeroed first: if the clock could not be read, no file dated 1970 or later would count as
    // stale.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

bool earlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string random_part() {
    static constexpr std::string_view kCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One engine per thread needs no lock, and each is seeded on its own so that threads and
    // processes do not walk through the same names.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kCharacters.size() - 1);
    std::string part(kRandomPartLength, ' ');
    for (char& c : part)
        c = kCharacters[pick(engine)];
    return part;
}

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Tries fresh temporary names beside `target` until `create` makes one.
template <typename Create>
int create_beside(const fs::path& target, fs::path& created, Create create) {
    const std::string prefix = temporary_prefix(target);
    const fs::path folder = folder_of(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = folder / (prefix + random_part());
        const int result = create(candidate.string());
        // Covers both kinds of success: a descriptor from open and the plain 0 from mkdir.
        if (result >= 0) {
            created = candidate;
            return result;
        }
        // Only a taken name is worth another try; a missing folder or a full disk would fail the
        // next candidate just the same.
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

std::vector<fs::path>& allowed_link_folders() {
    static std::vector<fs::path> folders;
    return folders;
}

// Resolves links in the part of the path that exists and normalises the rest, so a target not yet
// created can be compared too. On an error the path is only tidied as text.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : real;
}

// Compares whole components, not characters: "/work/ab" is not inside "/work/a", although the text
// begins alike.
bool inside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue;  // a trailing separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

}  // namespace

void allow_link_targets_in(const fs::path& folder) {
    // Stored resolved, because link_refused compares it with a resolved target.
    const fs::path real = resolved(folder);
    std::vector<fs::path>& folders = allowed_link_folders();
    if (std::find(folders.begin(), folders.end(), real) == folders.end())
        folders.push_back(real);
}

std::optional<std::string> link_refused(const fs::path& link, const fs::path& target) {
    const fs::path real = resolved(target);
    // The link's own folder is resolved as well; otherwise a folder that is itself reached through
    // a link would never match. A link /w/a.xml to /w/sub/b.xml passes here, while one to
    // /other/b.xml needs an allowed folder.
    if (inside(real, resolved(folder_of(link))))
        return std::nullopt;
    for (const fs::path& folder : allowed_link_folders()) {
        if (inside(real, folder))
            return std::nullopt;
    }
    return "it is a symbolic link to " + real.string() +
           ", outside the workspace and the link's own folder; write to that file itself if "
           "it is meant";
}

std::optional<fs::path> follow_links(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        // lstat looks at the link itself, where stat would already have followed it. ENOENT ends
        // the walk with success: the missing name is where a new file belongs.
        if (::lstat(current.c_str(), &status) != 0)
            return errno == ENOENT ? std::optional<fs::path>(current) : std::nullopt;
        if (!S_ISLNK(status.st_mode))
            return current;
        std::error_code error;
        const fs::path link = fs::read_symlink(current, error);
        if (error) {
            errno = error.value();
            return std::nullopt;
        }
        // A relative link counts from the folder that holds it, not from the working directory:
        // /w/a.xml pointing at ../b.xml gives /w/../b.xml.
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::optional<std::string> not_replaceable(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0)
        return std::nullopt;
    if (S_ISDIR(status.st_mode))
        return "it is a folder, not a file";
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    // The superuser may write any file: the bits alone say it is protected.
    if ((status.st_mode & 0222) == 0 || (::access(file.c_str(), W_OK) != 0 && errno == EACCES))
        return "it is write-protected (read-only); allow writing it to save";
    return std::nullopt;
}

std::optional<FileAttributes> attributes_for(FileSystem& fs, const fs::path& target) {
    struct stat status {};
    if (fs.status(target.string(), status) != 0) {
        // Only a missing target may take the bits of a new file; any other error must stop the
        // write.
        if (errno != ENOENT)
            return std::nullopt;
    } else if (S_ISREG(status.st_mode)) {
        // The mask drops the file type and keeps the set-ID and sticky bits: 0100640 becomes 0640.
        // Owner and group are noted only where they differ from ours, so that fill_file can
        // usually skip fchown.
        FileAttributes kept{status.st_mode & 07777, {}, {}};
        if (status.st_uid != ::geteuid())
            kept.owner = status.st_uid;
        if (status.st_gid != ::getegid())
            kept.group = status.st_gid;
        return kept;
    }
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 turns
    // 0666 into 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return FileAttributes{static_cast<mode_t>(0666 & ~mask), {}, {}};
}

std::string temporary_prefix(const fs::path& target) {
    const std::string name = target.filename().string();
    // If bytes 199 and 200 (from 0) form one character, name[200] is a continuation byte, so the
    // cut moves back to 199 and the whole character goes.
    std::size_t kept = std::min(name.size(), kKeptNameBytes);
    // Never cut a UTF-8 character in two.
    while (kept > 0 && kept < name.size() &&
           (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept;
    return "." + name.substr(0, kept) + ".plexor-";
}

int create_temporary_file(FileSystem& fs, const fs::path& target, fs::path& created) {
    // O_EXCL makes open fail with EEXIST on a taken name, even a dangling link, which is what
    // create_beside retries on. Mode 0600 keeps the content private until fill_file sets the final
    // bits.
    return create_beside(target, created, [&fs](const std::string& path) {
        return fs.open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    });
}

int create_temporary_folder(FileSystem& fs, const fs::path& target, fs::path& created) {
    return create_beside(target, created,
                         [&fs](const std::string& path) { return fs.make_folder(path, 0700); });
}

std::vector<fs::path> stale_temporaries(const fs::path& target) {
    const std::string prefix = temporary_prefix(target);
    std::vector<fs::path> stale;
    std::error_code error;
    for (fs::directory_iterator entry(folder_of(target), error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // The exact length rules out names that merely begin like ours.
        if (name.size() != prefix.size() + kRandomPartLength || !name.starts_with(prefix))
            continue;
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) == 0 &&
            earlier(status.st_mtim, kProcessStart)) {
            stale.push_back(entry->path());
        }
    }
    return stale;
}

int fill_file(FileSystem& fs, int fd, std::string_view content, const FileAttributes& attributes) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop goes on from where it stopped; EINTR
        // means nothing was taken yet.
        const ssize_t written = fs.write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // No progress and no errno: without this the loop could spin for ever.
        if (written == 0)
            return EIO;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Only the superuser may give a file away; anyone else keeps the file as
    // their own, which is what a new file would be anyway.
    if (attributes.owner || attributes.group) {
        // An id of -1 tells fchown to leave that one unchanged.
        [[maybe_unused]] const int refused =
            ::fchown(fd, attributes.owner.value_or(static_cast<uid_t>(-1)),
                     attributes.group.value_or(static_cast<gid_t>(-1)));
    }
    // After the owner: changing the owner clears the set-user-ID bit.
    if (::fchmod(fd, attributes.permissions) != 0)
        return errno;
    // Comes last so that the sync covers the attributes as well as the content.
    if (fs.sync(fd) != 0)
        return errno;
    return 0;
}

int sync_folder(FileSystem& fs, const fs::path& folder) {
    // The parent path of a bare file name is empty, which open would reject.
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    const int fd = fs.open(path.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    int error = 0;
    // EINVAL is the answer of a file system that cannot sync folders.
    if (fs.sync(fd) != 0 && errno != EINVAL)
        error = errno;
    fs.close(fd);
    return error;
}

std::string failure_text(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

}  // namespace plexor::file_writing
