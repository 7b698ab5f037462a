#include "platform/process_launcher.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace plexor::platform {

namespace {

// waitpid without blocking: true while the child runs. A child that has
// ended is reaped here, and `end` says how; one that is no child of ours
// counts as ended, how unknown.
bool child_running(pid_t pid, ProgramEnd* end = nullptr) {
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return true;
    if (end != nullptr) {
        if (result == pid && WIFEXITED(status))
            *end = {ProgramEnd::Kind::Exited, WEXITSTATUS(status)};
        else if (result == pid && WIFSIGNALED(status))
            *end = {ProgramEnd::Kind::Signalled, WTERMSIG(status)};
        else
            *end = {};
    }
    return false;
}

}  // namespace

PosixLauncher::~PosixLauncher() {
    reap_released();
}

std::optional<ProcessId> PosixLauncher::start(const std::filesystem::path& program,
                                              const std::vector<std::string>& arguments,
                                              ProgramWindow /*window*/) {
    reap_released();
    if (program.empty()) {
        return std::nullopt;
    }
    const std::string path = program.string();
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(path);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    // glibc reports a failed exec (missing file, no permission) as the
    // result of posix_spawnp itself.
    if (::posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    return ProcessId{static_cast<long>(pid)};
}

bool PosixLauncher::running(ProcessId process) {
    if (process.value <= 0)
        return false;
    ProgramEnd end;
    if (child_running(static_cast<pid_t>(process.value), &end))
        return true;
    last_ended_ = process;
    last_end_ = end;
    return false;
}

ProgramEnd PosixLauncher::how_ended(ProcessId process) {
    return process == last_ended_ ? last_end_ : ProgramEnd{};
}

void PosixLauncher::release(ProcessId process) {
    if (process.value > 0 && child_running(static_cast<pid_t>(process.value))) {
        released_.push_back(process);
    }
}

void PosixLauncher::reap_released() {
    std::erase_if(released_,
                  [](ProcessId p) { return !child_running(static_cast<pid_t>(p.value)); });
}

}  // namespace plexor::platform
