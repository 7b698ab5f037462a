#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process_launcher.h"

namespace plexor::platform {

inline constexpr std::int64_t kStartProgramLimitMs = 150000;
inline constexpr int kStartProgramPollMs = 10;

// What became of a program Start_Program ran.
struct ProgramRun {
    enum class Outcome { NotStarted, Ended, StillRunning };
    Outcome outcome = Outcome::NotStarted;
    ProgramEnd end;  // how it ended, when Ended

    bool started() const { return outcome != Outcome::NotStarted; }
};

// Starts `program` with `arguments`, its window as `window` asks, and waits
// on the calling thread until it ends or `limit_ms` have passed; a program
// still running then is left running. A program that cannot be started
// returns at once. `on_poll` runs at every poll with the milliseconds waited
// so far (the GUI keeps its windows painted there).
ProgramRun Start_Program(ProcessLauncher& launcher, Clock& clock,
                         const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, ProgramWindow window,
                         std::int64_t limit_ms = kStartProgramLimitMs,
                         const std::function<void(std::int64_t elapsed_ms)>& on_poll = {});

}  // namespace plexor::platform
