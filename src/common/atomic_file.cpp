#include "common/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plexor {
namespace {

std::string errno_text(int code) {
    return std::strerror(code);
}

WriteResult fail(const std::string& what, int code) {
    return WriteResult{false, what + ": " + errno_text(code)};
}

bool write_all(int fd, const char* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

WriteResult write_file_atomically(const std::filesystem::path& target, std::string_view content) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();

    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail("cannot create a file in " + folder.string(), errno);

    int error = 0;
    bool ok = write_all(fd, content.data(), content.size(), error);
    if (ok && ::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // mkstemp creates the file readable by its owner only; give it the
    // permissions an ordinary new file would get.
    if (ok) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && ::rename(pattern.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(pattern.c_str());
        return fail("cannot write " + target.string(), error);
    }
    return WriteResult{true, {}};
}

WriteResult write_file_atomically(const std::filesystem::path& target,
                                  std::span<const unsigned char> content) {
    return write_file_atomically(
        target, std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
}

ReadResult read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return ReadResult{false, {}, "cannot open " + path.string()};
    const std::streamoff size = in.tellg();
    if (size < 0)
        return ReadResult{false, {}, "cannot read " + path.string()};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size))
        return ReadResult{false, {}, "cannot read " + path.string()};
    return ReadResult{true, std::move(bytes), {}};
}

}  // namespace plexor
