/*
 * Runs xdg-open through Start_Program and reduces the outcome to yes or no: a failed start, a
 * non-zero exit status or an end by signal gives false, while still running at the limit gives
 * true.
 */
#include "platform/url_opener.h"

#include "platform/start_program.h"

namespace plexor::platform {

bool DesktopUrlOpener::open(const std::string& url) {
    const ProgramRun run =
        Start_Program(launcher_, clock_, "xdg-open", {url}, ProgramWindow::Shown, answer_ms_);
    switch (run.outcome) {
        case ProgramRun::Outcome::NotStarted:
            return false;
        case ProgramRun::Outcome::StillRunning:
            return true;
        case ProgramRun::Outcome::Ended:
            break;
    }
    // An end this launcher does not know counts as handed on.
    return run.end.kind == ProgramEnd::Kind::Unknown ||
           (run.end.kind == ProgramEnd::Kind::Exited && run.end.code == 0);
}

}  // namespace plexor::platform
