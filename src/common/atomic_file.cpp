/*
 * Replaces one file whole and reads one file whole, turning failures into a reason the user can be
 * shown. A write first settles which file lies behind the target and whether it may be replaced,
 * then prepares a temporary file, and only the rename changes what readers see. The steps share no
 * state but pass errors through errno, so each cause is taken before another call can overwrite
 * it. A read opens first and judges the open descriptor, so the file checked is the file read.
 */
#include "common/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_writing.h"

namespace plexor {
namespace fs = std::filesystem;
namespace {

using file_writing::failure_text;

WriteResult fail(const fs::path& target, const std::string& what, int error) {
    return WriteResult{false, target, failure_text(what, error)};
}

// Reading a pipe or a device would block or never end.
std::string not_a_file(mode_t mode) {
    return S_ISDIR(mode) ? "it is a folder, not a file" : "it is not a regular file";
}

// Whole MiB are shown as such, other sizes in bytes: 67108864 gives "64 MiB", 65536 gives "65536
// bytes".
std::string size_text(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                             : std::to_string(bytes) + " bytes";
}

ReadResult read_failure(std::string reason) {
    ReadResult out;
    out.reason = std::move(reason);
    return out;
}

}  // namespace

WriteResult write_file_atomically(const fs::path& target, std::string_view content,
                                  FileSystem& fs) {
    const std::optional<fs::path> followed = file_writing::follow_links(target);
    if (!followed)
        return fail(target, "cannot write " + target.string(), errno);
    const fs::path& file = *followed;
    if (file != target) {
        if (const std::optional<std::string> refused = file_writing::link_refused(target, file))
            return WriteResult{false, target, "cannot write " + target.string() + ": " + *refused};
    }
    if (const std::optional<std::string> refused = file_writing::not_replaceable(file))
        return WriteResult{false, target, "cannot write " + target.string() + ": " + *refused};
    struct stat status {};

    // lstat does not follow links, so a link or folder under such a name is left alone. A leftover
    // that cannot be removed does not stop the write.
    for (const fs::path& stale : file_writing::stale_temporaries(file)) {
        if (::lstat(stale.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(stale.c_str());
    }
    // A bare file name has no parent path, but the sync after the rename needs a folder to name.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // Read before the temporary file exists, so a failure here leaves nothing to remove.
    const std::optional<file_writing::FileAttributes> attributes =
        file_writing::attributes_for(fs, file);
    if (!attributes)
        return fail(target, "cannot read the permissions of " + target.string(), errno);
    fs::path temporary;
    const int fd = file_writing::create_temporary_file(fs, file, temporary);
    if (fd < 0)
        return fail(target, "cannot create a file in " + folder.string(), errno);

    int error = file_writing::fill_file(fs, fd, content, *attributes);
    // The descriptor is closed even when filling failed, and the first error wins: after ENOSPC
    // from filling, a failing close does not replace it.
    if (fs.close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && fs.rename(temporary.string(), file.string()) != 0)
        error = errno;
    // Up to here the target still has its old content, so dropping the temporary file undoes the
    // write.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fail(target, "cannot write " + target.string(), error);
    }
    // The file is replaced: only its lasting through a power cut is unsure.
    if (const int sync_error = file_writing::sync_folder(fs, folder); sync_error != 0) {
        return WriteResult{
            true, target,
            failure_text("the folder of " + target.string() + " could not be synced", sync_error),
            true};
    }
    return WriteResult{true, {}, {}, false};
}

WriteResult write_file_atomically(const fs::path& target, std::span<const unsigned char> content,
                                  FileSystem& fs) {
    return write_file_atomically(
        target, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()),
        fs);
}

ReadResult read_whole_file(const fs::path& path, std::uint64_t limit) {
    // Not blocking: opening a pipe for reading would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Kept at once, as the lstat below may change errno.
        const int error = errno;
        struct stat link {};
        // ENOENT also comes from a link whose file is gone. lstat sees the link itself, and
        // `missing` stays false so that the caller does not take the name for unused.
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0)
            return read_failure("it is a symbolic link to a file that does not exist");
        ReadResult out = read_failure(std::strerror(error));
        out.missing = error == ENOENT;
        return out;
    }
    // Closes the descriptor on every return below, and also if growing the string throws.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return read_failure(std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        return read_failure(not_a_file(status.st_mode));
    const std::string too_large = "the file is larger than " + size_text(limit);
    if (static_cast<std::uint64_t>(status.st_size) > limit)
        return read_failure(too_large);

    // The size was only a hint: the file may change while it is read.
    ReadResult out;
    // Bounded by the check above, so the reservation never exceeds `limit`.
    out.bytes.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return read_failure(std::strerror(errno));
        }
        if (got == 0)
            break;
        // Checked before appending, so a file that grows is still refused: with a limit of 65536
        // and 65536 bytes held, one more byte makes 65537. Exactly `limit` bytes pass.
        if (out.bytes.size() + static_cast<std::size_t>(got) > limit)
            return read_failure(too_large);
        out.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    // Set only once a read returned 0, so partial content is never handed out as `ok`; an empty
    // file is `ok` with no bytes.
    out.ok = true;
    return out;
}

}  // namespace plexor
