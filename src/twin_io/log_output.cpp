/*
 * Picks once, at construction, how bytes leave: through the stream, by send() on a socket or by
 * write() on a descriptor. After that, line() appends to a queue and flush() empties it as far as
 * the descriptor takes bytes. In each poll round prepare() must come before service(), which reads
 * the slot prepare() stored and carries on with what was left.
 */
#include "twin_io/log_output.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iostream>

namespace plexor::twin_io {

LogOutput::LogOutput(std::ostream& out) : out_(out) {
    // Comparing the buffers, not the streams, also finds another stream object that shares the
    // buffer of std::cout.
    if (out.rdbuf() != std::cout.rdbuf())
        return;
    // Text still in the stream's buffer goes out first; lines written straight to the descriptor
    // would overtake it.
    out.flush();
    fd_ = STDOUT_FILENO;
    struct stat about {};
    if (::fstat(fd_, &about) != 0)
        return;
    if (S_ISSOCK(about.st_mode)) {
        use_send_ = true;
    } else if (S_ISFIFO(about.st_mode) || S_ISCHR(about.st_mode)) {
        // A description of its own, so that non-blocking writes do not
        // change the descriptor the shell or the parent shares. A regular
        // file never makes a writer wait; /dev/null neither.
        own_ = Fd(::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (own_)
            fd_ = own_.get();
        else
            guarded_ = true;
    }
}

void LogOutput::line(std::string_view text) {
    if (fd_ < 0) {
        out_ << text << '\n' << std::flush;
        return;
    }
    if (dropped_ > 0 && queued_.size() < kMaxQueued / 2) {
        queued_ += std::to_string(dropped_) +
                   " line(s) of the log dropped: standard output was not read in time\n";
        dropped_ = 0;
    }
    // The 1 is the line break: with 65530 bytes queued, a text of 5 bytes still fits and one of 6
    // is dropped whole.
    if (queued_.size() + text.size() + 1 > kMaxQueued) {
        ++dropped_;
        ++dropped_total_;
        return;
    }
    queued_ += text;
    queued_ += '\n';
    flush();
}

void LogOutput::flush() {
    while (!queued_.empty()) {
        std::size_t size = queued_.size();
        if (guarded_) {
            // A pipe that says it is writable takes a page without waiting.
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLOUT))
                return;
            size = std::min<std::size_t>(size, PIPE_BUF);
        }
        const ssize_t written = use_send_ ? ::send(fd_, queued_.data(), size,
                                                   MSG_DONTWAIT | MSG_NOSIGNAL)
                                          : ::write(fd_, queued_.data(), size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                queued_.clear();  // nobody reads any more: nothing to keep
            return;
        }
        queued_.erase(0, static_cast<std::size_t>(written));
    }
}

void LogOutput::prepare(PollSet& set) {
    // Polled only while something waits: an idle descriptor is nearly always writable and would
    // make each poll return at once.
    polled_ = fd_ >= 0 && (!queued_.empty() || dropped_ > 0);
    if (polled_)
        slot_ = set.add(fd_, POLLOUT);
}

void LogOutput::service(const PollSet& set) {
    if (!polled_)
        return;
    polled_ = false;
    if (set.returned(slot_) & (POLLOUT | POLLERR | POLLHUP)) {
        flush();
        if (dropped_ > 0 && queued_.size() < kMaxQueued / 2) {
            queued_ += std::to_string(dropped_) +
                       " line(s) of the log dropped: standard output was not read in time\n";
            dropped_ = 0;
            flush();
        }
    }
}

}  // namespace plexor::twin_io
