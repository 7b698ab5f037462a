/*
 * Starts a program and polls it until it ends or the limit passes. Both the waiting and the
 * measured time go through the given clock. A program that outlives the limit is handed to the
 * launcher's release().
 */
#include "platform/start_program.h"

namespace plexor::platform {

ProgramRun Start_Program(ProcessLauncher& launcher, Clock& clock,
                         const std::filesystem::path& program,
                         const std::vector<std::string>& arguments, ProgramWindow window,
                         std::int64_t limit_ms,
                         const std::function<void(std::int64_t elapsed_ms)>& on_poll) {
    const auto process = launcher.start(program, arguments, window);
    if (!process) {
        return {};
    }
    const std::int64_t started = clock.now_ms();
    for (;;) {
        // Asked before the time is read: a program found ended counts as ended even when the limit
        // has passed.
        const bool still_running = launcher.running(*process);
        const std::int64_t elapsed = clock.now_ms() - started;
        if (still_running && elapsed >= limit_ms) {
            launcher.release(*process);
            return {ProgramRun::Outcome::StillRunning, {}};
        }
        if (on_poll) {
            on_poll(elapsed);
        }
        clock.sleep_ms(kStartProgramPollMs);
        if (!still_running) {
            return {ProgramRun::Outcome::Ended, launcher.how_ended(*process)};
        }
    }
}

}  // namespace plexor::platform
