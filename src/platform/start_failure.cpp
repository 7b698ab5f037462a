#include "platform/start_failure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plexor::platform {

std::string start_failure_reason(const std::filesystem::path& program) {
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return std::strerror(EISDIR);
    }
    if (!S_ISREG(info.st_mode) || ::access(program.c_str(), X_OK) != 0) {
        return std::strerror(EACCES);
    }
    // Present and executable, yet the system would not run it: no program
    // format it knows (a script without its "#!" line, say).
    return std::strerror(ENOEXEC);
}

}  // namespace plexor::platform
