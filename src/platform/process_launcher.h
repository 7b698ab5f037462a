#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plexor::platform {

// A started program, as the launcher knows it.
struct ProcessId {
    long value = -1;
    friend bool operator==(const ProcessId&, const ProcessId&) = default;
};

// How a program that has ended ended: its exit status, the signal that
// stopped it, or not known (it was no child of this launcher).
struct ProgramEnd {
    enum class Kind { Unknown, Exited, Signalled };
    Kind kind = Kind::Unknown;
    int code = 0;  // the exit status, or the signal's number
    friend bool operator==(const ProgramEnd&, const ProgramEnd&) = default;
};

// How a started program's window appears, where the desktop gives it one.
enum class ProgramWindow { Shown, Hidden };

// Starts external programs and tells whether they still run.
class ProcessLauncher {
  public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments` (each one argument, never seen by a
    // shell), its window as `window` asks. Nothing when the program cannot be
    // started.
    virtual std::optional<ProcessId> start(const std::filesystem::path& program,
                                           const std::vector<std::string>& arguments,
                                           ProgramWindow window) = 0;
    // True while the program runs; once it has ended it is gone for good.
    virtual bool running(ProcessId process) = 0;
    // How the program ended, once running() has said it ended.
    virtual ProgramEnd how_ended(ProcessId /*process*/) { return {}; }
    // The caller stops watching a program that may still run; the launcher
    // cleans up after it when it ends.
    virtual void release(ProcessId process) = 0;
};

// posix_spawn without a shell; the program name is looked up on PATH when it
// holds no "/". Windows do not exist at this level on Linux, so `window` is
// accepted and ignored.
class PosixLauncher final : public ProcessLauncher {
  public:
    PosixLauncher() = default;
    PosixLauncher(const PosixLauncher&) = delete;
    PosixLauncher& operator=(const PosixLauncher&) = delete;
    ~PosixLauncher() override;

    std::optional<ProcessId> start(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments,
                                   ProgramWindow window) override;
    bool running(ProcessId process) override;
    ProgramEnd how_ended(ProcessId process) override;
    void release(ProcessId process) override;

  private:
    // Reaps released programs that have ended since.
    void reap_released();
    std::vector<ProcessId> released_;
    // The last program found ended, and how.
    ProcessId last_ended_;
    ProgramEnd last_end_;
};

}  // namespace plexor::platform
