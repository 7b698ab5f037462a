/*
 * Passes file calls on to the real system but makes chosen ones fail, so that tests can follow the
 * error paths of code that works through FileSystem. Each override first counts its call in fails,
 * which looks for a planned fault with that kind and number; on a match it sets errno and the
 * override returns -1. Apart from close, a failing call never reaches the system and so changes
 * nothing on disk. After the run, all_failed tells whether the code got as far as the planned
 * faults.
 */
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "common/file_system.h"

namespace plexor::test_support {

// The system's file calls, except that the nth call (counted from 1) of one
// kind fails with the given errno, as a full disk or a failing drive would.
class FaultyFileSystem : public FileSystem {
  public:
    // The values serve as indexes into seen_, so a new kind needs a larger array there as well as
    // an override that asks fails.
    enum class Call {
        Open,
        Write,
        Sync,
        Close,
        MakeFolder,
        Rename,
        Exchange,
        Link,
        ListFolder,
        Unlink,
        Status
    };
    struct Fault {
        Call call;
        // Has to be 1 or more: 0 would match no call, yet all_failed would count it as met.
        int nth;  // counted from 1 among the calls of that kind
        int error;
    };

    // Takes several faults, also of one kind: writes 2 and 3 can both fail, each with its own
    // error.
    explicit FaultyFileSystem(std::vector<Fault> faults) : faults_(std::move(faults)) {}
    FaultyFileSystem(Call call, int nth, int error) : faults_{{call, nth, error}} {}

    int open(const std::string& path, int flags, mode_t mode) override {
        return fails(Call::Open) ? -1 : FileSystem::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        return fails(Call::Write) ? -1 : FileSystem::write(fd, data, size);
    }
    int sync(int fd) override { return fails(Call::Sync) ? -1 : FileSystem::sync(fd); }
    int close(int fd) override {
        // The descriptor is closed all the same, as the system does.
        const int result = FileSystem::close(fd);
        // Asked after the real close, whose own failure could otherwise overwrite the planned
        // errno.
        return fails(Call::Close) ? -1 : result;
    }
    int make_folder(const std::string& path, mode_t mode) override {
        return fails(Call::MakeFolder) ? -1 : FileSystem::make_folder(path, mode);
    }
    int rename(const std::string& from, const std::string& to) override {
        return fails(Call::Rename) ? -1 : FileSystem::rename(from, to);
    }
    int exchange(const std::string& first, const std::string& second) override {
        return fails(Call::Exchange) ? -1 : FileSystem::exchange(first, second);
    }
    int link(const std::string& existing, const std::string& new_name) override {
        return fails(Call::Link) ? -1 : FileSystem::link(existing, new_name);
    }
    int unlink(const std::string& path) override {
        return fails(Call::Unlink) ? -1 : FileSystem::unlink(path);
    }
    int status(const std::string& path, struct stat& out) override {
        return fails(Call::Status) ? -1 : FileSystem::status(path, out);
    }
    int list_folder(const std::string& path, std::vector<std::string>& names) override {
        return fails(Call::ListFolder) ? -1 : FileSystem::list_folder(path, names);
    }

    // Whether every planned failure came about.
    bool all_failed() const {
        for (const Fault& fault : faults_) {
            // Compares with the number of calls made: a fault planned for the third write is still
            // open after two.
            if (seen_[static_cast<std::size_t>(fault.call)] < fault.nth)
                return false;
        }
        return true;
    }

  private:
    bool fails(Call call) {
        // Counts before searching, so the first call is number 1, and failed calls count too. With
        // a fault on write 2, write 1 passes, write 2 fails and a retry, as write 3, passes.
        const int seen = ++seen_[static_cast<std::size_t>(call)];
        for (const Fault& fault : faults_) {
            if (fault.call == call && fault.nth == seen) {
                // Set on a match alone, so that a call passed on keeps the errno of the system.
                errno = fault.error;
                return true;
            }
        }
        return false;
    }

    std::vector<Fault> faults_;
    // One counter per Call value, eleven in all, starting at zero.
    std::array<int, 11> seen_{};
};

}  // namespace plexor::test_support
