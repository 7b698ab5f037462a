#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "twin_io/poll_set.h"
#include "twin_io/tcp_socket.h"

namespace plexor::twin_io {

// The twin's log lines on standard output, written without ever waiting for
// the reader: what the reader has not taken stays in a bounded queue, and a
// line that does not fit is dropped and counted. Once the queue has room
// again, one line says how many were dropped.
class LogOutput {
  public:
    // The most bytes kept for a slow reader.
    static constexpr std::size_t kMaxQueued = 64 * 1024;

    // Writes to `out`; when it is the process's standard output, to the
    // descriptor itself without blocking (any other stream, as in tests,
    // takes each line at once).
    explicit LogOutput(std::ostream& out);
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

    void line(std::string_view text);
    void prepare(PollSet& set);
    void service(const PollSet& set);
    // Writes what the reader takes now.
    void flush();
    // Lines dropped since the start.
    std::uint64_t dropped() const { return dropped_total_; }
    // The bytes waiting for the reader.
    std::size_t queued() const { return queued_.size(); }

  private:
    std::ostream& out_;
    int fd_ = -1;      // -1: `out_` takes the lines
    Fd own_;           // a non-blocking description of the same pipe or terminal
    bool use_send_ = false;  // a socket: sent with MSG_DONTWAIT
    bool guarded_ = false;   // no description of its own: written while poll says it may
    std::string queued_;
    std::uint64_t dropped_ = 0;  // not yet reported
    std::uint64_t dropped_total_ = 0;
    std::size_t slot_ = 0;
    bool polled_ = false;
};

}  // namespace plexor::twin_io
