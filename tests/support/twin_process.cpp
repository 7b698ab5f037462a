/*
 * Starts the command-line program with its output on a pipe, and lets a test wait for output lines
 * and for the exit. Output read so far gathers in one string, with an offset marking the first
 * line not yet examined, so successive waits move forward through it. The process id stays
 * positive until reap() has collected the child and sets it to -1, which tells the destructor that
 * there is nothing left to kill.
 */
#include "support/twin_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace plexor::test_support {

using namespace std::chrono_literals;

TwinProcess::TwinProcess(const std::filesystem::path& cli,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& err_file, int input) {
    int out[2];
    // Both ends close by themselves when the child starts its program; the copy that dup2 puts on
    // descriptor 1 does not carry the flag and stays open.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    std::vector<std::string> all = {cli.string(), "simulate"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must therefore stay unchanged until
    // posix_spawn has returned.
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // With the parent's write end closed, reading reports the end of the output once the child's
    // side is closed too; otherwise it would wait for the whole timeout.
    out_ = out[0];
}

TwinProcess::~TwinProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
}

// Lines passed over here are gone for later calls, so a test must wait for lines in the order they
// are printed. A last line without a newline is not matched.
std::optional<std::string> TwinProcess::wait_for_line(const std::regex& pattern,
                                                      std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        std::size_t end;
        while ((end = text_.find('\n', scanned_)) != std::string::npos) {
            const std::string line = text_.substr(scanned_, end - scanned_);
            scanned_ = end + 1;
            std::smatch match;
            if (std::regex_search(line, match, pattern))
                return match.size() > 1 ? match[1].str() : line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // Tested after the buffered lines, so even a wait of zero finds a line that has already
        // been read.
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t got = ::read(out_, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        text_.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::uint16_t> TwinProcess::modbus_port() {
    const std::optional<std::string> port =
        wait_for_line(std::regex(R"(Modbus TCP server on 127\.0\.0\.1:(\d+))"));
    if (!port)
        return std::nullopt;
    return static_cast<std::uint16_t>(std::stoi(*port));
}

// Polls every 10 ms, so 500 tries make about 5 s. A child ended by a signal gives -1 and counts as
// collected; one still running also gives -1 but keeps its id, and the destructor kills it.
int TwinProcess::reap(int tries) {
    for (int i = 0; i < tries; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

// Needs a child that has not been collected yet, since afterwards the id no longer names it.
int TwinProcess::end_with(int signal) {
    ::kill(pid_, signal);
    return reap(500);
}

int TwinProcess::wait_exit() {
    return reap(1000);
}

}  // namespace plexor::test_support
