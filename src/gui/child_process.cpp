#include "gui/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace plexor::gui {

void end_with_this_program(QProcess& process) {
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: only calls that are safe
    // there. A parent gone before the request took effect is caught by the
    // second test.
    process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
}

}  // namespace plexor::gui
