#pragma once

#include <poll.h>

#include <cstddef>
#include <vector>

namespace plexor::twin_io {

// The descriptors of one poll(2) round. Each part of the loop adds its own
// and keeps the slot numbers to read the returned events after the poll.
class PollSet {
  public:
    std::size_t add(int fd, short events) {
        fds_.push_back(pollfd{fd, events, 0});
        return fds_.size() - 1;
    }
    short returned(std::size_t slot) const { return slot < fds_.size() ? fds_[slot].revents : 0; }
    void clear() { fds_.clear(); }
    std::vector<pollfd>& fds() { return fds_; }

  private:
    std::vector<pollfd> fds_;
};

}  // namespace plexor::twin_io
