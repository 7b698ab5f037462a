#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace plexor::test_support {

// plexor-cli simulate on its own process, its standard output read as it
// comes and its standard error kept in a file. The process is killed when the
// value goes.
class TwinProcess {
  public:
    // Runs `cli simulate ARGUMENTS...`; standard input is `input` when given,
    // otherwise empty.
    TwinProcess(const std::filesystem::path& cli, const std::vector<std::string>& arguments,
                const std::filesystem::path& err_file, int input = -1);
    ~TwinProcess();
    TwinProcess(const TwinProcess&) = delete;
    TwinProcess& operator=(const TwinProcess&) = delete;

    // Reads standard output until `pattern` matches a line; its first group
    // (the whole line when it has none), or nothing when the wait ends first.
    std::optional<std::string> wait_for_line(const std::regex& pattern,
                                             std::chrono::milliseconds wait = std::chrono::seconds(10));
    // The Modbus port the twin says it listens on.
    std::optional<std::uint16_t> modbus_port();

    // Sends `signal` and waits for the exit code (-1: killed, or no exit in 5 s).
    int end_with(int signal);
    // The exit code of a twin that ends on its own (-1: it did not within 10 s).
    int wait_exit();

  private:
    int reap(int tries);

    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
    std::size_t scanned_ = 0;
};

}  // namespace plexor::test_support
