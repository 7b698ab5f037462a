#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace plexor {

// The system calls through which files are written, spelt as the system
// spells them: -1 with errno set on failure. The writers take one so that a
// test can make any single call fail and check what the writer leaves behind;
// every other caller passes system_file_system().
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int open(const std::string& path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int sync(int fd);
    virtual int close(int fd);
    virtual int make_folder(const std::string& path, mode_t mode);
    virtual int rename(const std::string& from, const std::string& to);
    // Swaps the two names in one step; both must exist.
    virtual int exchange(const std::string& first, const std::string& second);
    virtual int link(const std::string& existing, const std::string& new_name);
    virtual int unlink(const std::string& path);
    // stat(2): follows symbolic links.
    virtual int status(const std::string& path, struct stat& out);
    // The names of the folder's entries other than "." and "..", all of them
    // or none: a listing that fails part-way is a failure.
    virtual int list_folder(const std::string& path, std::vector<std::string>& names);
};

// The calls of the running system.
FileSystem& system_file_system();

}  // namespace plexor
