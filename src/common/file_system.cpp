/*
 * Passes each virtual call straight to the matching system call and returns its result with errno
 * as the system left it. Only list_folder does work of its own: it walks a directory stream and
 * turns a listing that breaks off into a failure. The one shared object holds no data, so callers
 * can use it side by side.
 */
#include "common/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plexor {

int FileSystem::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileSystem::sync(int fd) {
    return ::fsync(fd);
}

int FileSystem::close(int fd) {
    return ::close(fd);
}

int FileSystem::make_folder(const std::string& path, mode_t mode) {
    return ::mkdir(path.c_str(), mode);
}

int FileSystem::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int FileSystem::exchange(const std::string& first, const std::string& second) {
    // Without RENAME_EXCHANGE this would be a plain rename that replaces `second`. A file system
    // that lacks the flag answers EINVAL.
    return ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
}

int FileSystem::link(const std::string& existing, const std::string& new_name) {
    // The entry itself, also when it is a symbolic link.
    return ::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, new_name.c_str(), 0);
}

int FileSystem::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int FileSystem::status(const std::string& path, struct stat& out) {
    return ::stat(path.c_str(), &out);
}

int FileSystem::list_folder(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return -1;
    for (;;) {
        // readdir gives nullptr both at the end and on failure; only errno tells.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr)
            break;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    // Saved at once, because closedir may change errno; 0 here means that readdir reached the end.
    const int error = errno;
    ::closedir(folder);
    if (error != 0) {
        names.clear();
        errno = error;
        return -1;
    }
    return 0;
}

FileSystem& system_file_system() {
    // Built on first use, so static initialisers elsewhere may call this too.
    static FileSystem calls;
    return calls;
}

}  // namespace plexor
