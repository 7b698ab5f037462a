/*
 * Tests the wait for a started program, first with a fake launcher and a fake clock, then with
 * real child processes, and last the opening of addresses through xdg-open, which rests on the
 * same wait. The fakes share no state but work in step: the launcher counts polls, the clock moves
 * only by the pauses between them, so poll counts and elapsed times are exact. The real children
 * confirm exit statuses, signals, the time limit and unchanged arguments, with wide bounds on
 * time. A process that outlives the limit is released and left running, and a test that starts one
 * has to end it itself.
 */
#include "platform/start_program.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/url_opener.h"
#include "support/temp_folder.h"

namespace plexor::platform {
namespace {

namespace fs = std::filesystem;

// A clock that only moves when the code under test sleeps.
class FakeClock final : public Clock {
  public:
    std::int64_t now_ms() override { return now; }
    void sleep_ms(int milliseconds) override {
        ++sleeps;
        now += milliseconds;
    }
    // Starts away from zero, so that code taking the clock's reading for the elapsed time would
    // fail. Tests subtract 1000 to get the time passed.
    std::int64_t now = 1000;
    int sleeps = 0;
};

// A program that runs for `polls_running` polls and then ends.
class FakeLauncher final : public ProcessLauncher {
  public:
    // Records the call before deciding on the result, so a refused start can be inspected too.
    std::optional<ProcessId> start(const fs::path& program, const std::vector<std::string>& args,
                                   ProgramWindow window) override {
        started_program = program;
        started_args = args;
        started_window = window;
        if (!startable) {
            return std::nullopt;
        }
        return ProcessId{42};
    }
    // With polls_running at 3, polls 1 to 3 answer true and the fourth answers false. At 0 the
    // first poll already finds the program ended.
    bool running(ProcessId) override {
        ++polls;
        return polls <= polls_running;
    }
    ProgramEnd how_ended(ProcessId) override { return end; }
    void release(ProcessId process) override { released.push_back(process); }

    bool startable = true;
    // Handed back by how_ended whatever happened before; a test sets it before the run.
    ProgramEnd end;
    int polls_running = 0;
    int polls = 0;
    fs::path started_program;
    std::vector<std::string> started_args;
    std::optional<ProgramWindow> started_window;
    // Stays empty when the program ended within the wait; an entry means that it was given up
    // while still running.
    std::vector<ProcessId> released;
};

// Even a program that has ended by the first poll costs one pause, as the pause also follows the
// poll that finds the end.
TEST(StartProgramPoll, EndedAtOnce_OnePollOnePause) {
    FakeLauncher launcher;
    FakeClock clock;

    const ProgramRun run =
        Start_Program(launcher, clock, "/opt/updater", {"-a", "b c"}, ProgramWindow::Hidden);

    EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended);
    EXPECT_EQ(launcher.started_program, "/opt/updater");
    EXPECT_EQ(launcher.started_args, (std::vector<std::string>{"-a", "b c"}));
    EXPECT_EQ(launcher.started_window, ProgramWindow::Hidden);
    EXPECT_EQ(launcher.polls, 1);
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_TRUE(launcher.released.empty());
}

TEST(StartProgramPoll, RunsThreePolls_PausesAfterEachAndAfterTheEnd) {
    FakeLauncher launcher;
    launcher.polls_running = 3;
    FakeClock clock;
    std::vector<std::int64_t> seen;

    Start_Program(launcher, clock, "/opt/updater", {}, ProgramWindow::Shown, kStartProgramLimitMs,
                  [&](std::int64_t elapsed) { seen.push_back(elapsed); });

    EXPECT_EQ(launcher.polls, 4);
    EXPECT_EQ(clock.sleeps, 4);
    // The callback gets the time since the start, once per poll and before that poll's pause,
    // hence 0 first and 30 for the poll that finds the end.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 10, 20, 30}));
}

TEST(StartProgramPoll, OutlivesLimit_ReturnsAtLimitAndLeavesItRunning) {
    FakeLauncher launcher;
    // Far more polls than the limit leaves room for, so the limit is what ends the wait.
    launcher.polls_running = 1000000;
    FakeClock clock;

    const ProgramRun run = Start_Program(launcher, clock, "/opt/updater", {}, ProgramWindow::Shown);

    EXPECT_EQ(run.outcome, ProgramRun::Outcome::StillRunning);
    // Polls at 0, 10, ..., 150000: the last one finds the limit reached and
    // returns without a pause.
    EXPECT_EQ(clock.now - 1000, kStartProgramLimitMs);
    // One poll every 10 ms from 0 to 150000 inclusive: 150000 / 10 + 1 = 15001.
    EXPECT_EQ(launcher.polls, kStartProgramLimitMs / 10 + 1);
    ASSERT_EQ(launcher.released.size(), 1u);
    EXPECT_EQ(launcher.released[0], ProcessId{42});
}

// At the limit itself the end of the program wins: the poll at 300 ms asks whether it still runs
// before the limit is applied. Checking the limit first would release a program that had already
// ended.
TEST(StartProgramPoll, EndsOnTheLastPollBeforeLimit_PausesAndReturns) {
    FakeLauncher launcher;
    launcher.polls_running = 30;  // the 31st poll, at 300 ms, finds it ended
    FakeClock clock;

    Start_Program(launcher, clock, "/opt/updater", {}, ProgramWindow::Shown, 300);

    EXPECT_EQ(launcher.polls, 31);
    EXPECT_EQ(clock.sleeps, 31);
    EXPECT_TRUE(launcher.released.empty());
}

// Without a process id there is nothing to wait for, so neither a poll nor a pause may follow.
TEST(StartProgramPoll, StartFails_ReturnsWithoutPolling) {
    FakeLauncher launcher;
    launcher.startable = false;
    FakeClock clock;

    const ProgramRun run = Start_Program(launcher, clock, "/opt/none", {}, ProgramWindow::Shown);

    EXPECT_FALSE(run.started());
    EXPECT_EQ(launcher.polls, 0);
    EXPECT_EQ(clock.sleeps, 0);
}

// Real children below.

std::int64_t elapsed_ms_of(const std::function<void()>& run) {
    // The steady clock is not moved by changes to the system time, which would falsify the
    // measured span.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// The bound of 5 s leaves room for a slow machine, yet lies far below the limit of 150 s that a
// missed end would run into.
TEST(StartProgram, ShortLivedChild_ReturnsWhenItEnds) {
    PosixLauncher launcher;
    SteadyClock clock;
    int polls = 0;

    const auto elapsed = elapsed_ms_of([&] {
        Start_Program(launcher, clock, "/bin/true", {}, ProgramWindow::Shown, kStartProgramLimitMs,
                      [&](std::int64_t) { ++polls; });
    });

    EXPECT_GE(polls, 1);
    EXPECT_LT(elapsed, 5000);
}

// An exit status and a signal number are both plain integers, so the kind has to be reported with
// them. In the last case the shell sends SIGTERM to itself, $$ being its own process id.
TEST(StartProgram, ChildEnds_HowItEndedReported) {
    using Kind = ProgramEnd::Kind;
    const struct {
        const char* script;
        ProgramEnd end;
    } cases[] = {
        {"exit 0", {Kind::Exited, 0}},
        {"exit 3", {Kind::Exited, 3}},
        {"kill -TERM $$", {Kind::Signalled, SIGTERM}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        PosixLauncher launcher;
        SteadyClock clock;

        const ProgramRun run =
            Start_Program(launcher, clock, "/bin/sh", {"-c", c.script}, ProgramWindow::Shown);

        EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended);
        EXPECT_EQ(run.end, c.end);
    }
}

// The real launcher, keeping the id of what it started.
class RecordingLauncher final : public ProcessLauncher {
  public:
    // Keeps the id for the test, which needs it to look at the child and to end it after
    // Start_Program has let go of it.
    std::optional<ProcessId> start(const fs::path& program, const std::vector<std::string>& args,
                                   ProgramWindow window) override {
        last = real.start(program, args, window);
        return last;
    }
    // how_ended is not passed on to the real launcher, so this class suits tests on running and
    // release, not on how a program ended.
    bool running(ProcessId process) override { return real.running(process); }
    void release(ProcessId process) override {
        released = true;
        real.release(process);
    }
    PosixLauncher real;
    std::optional<ProcessId> last;
    bool released = false;
};

// The child sleeps for 5 s against a limit of 300 ms, and the upper bound of 3 s lies between the
// two: a wait that lasted until the child's end would exceed it.
TEST(StartProgram, ChildOutlivesLimit_ReturnsAtLimitLeavingItRunning) {
    RecordingLauncher launcher;
    SteadyClock clock;

    const auto elapsed = elapsed_ms_of(
        [&] { Start_Program(launcher, clock, "/bin/sleep", {"5"}, ProgramWindow::Shown, 300); });

    ASSERT_TRUE(launcher.last.has_value());
    const auto pid = static_cast<pid_t>(launcher.last->value);
    // The limit is counted in whole milliseconds from a truncated start, so the
    // wait may fall short of it by less than one millisecond.
    EXPECT_GE(elapsed, 299);
    EXPECT_LT(elapsed, 3000);
    EXPECT_TRUE(launcher.released);
    EXPECT_EQ(::kill(pid, 0), 0);  // still there
    // Signal 0 can also be delivered to a child that has ended but was not yet waited for, so the
    // check above is not enough. waitpid with WNOHANG returns 0 only while the child has not
    // changed state. The kill and the blocking wait after it leave no process behind.
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);  // and not ended
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

TEST(StartProgram, MissingProgram_ReturnsAtOnce) {
    PosixLauncher launcher;
    SteadyClock clock;
    // Counts the callback's calls; it has to stay 0, as a failed start never reaches the polling.
    int polls = 0;

    Start_Program(launcher, clock, "/nonexistent/plexor_updater", {"x"}, ProgramWindow::Shown,
                  kStartProgramLimitMs, [&](std::int64_t) { ++polls; });

    EXPECT_EQ(polls, 0);
}

TEST(StartProgram, ArgumentsWithShellSyntax_ReachTheProgramUnchanged) {
    PosixLauncher launcher;
    SteadyClock clock;
    const test_support::TempFolder folder;
    const fs::path& dir = folder.path();
    // Would exist if a shell had split the text at the semicolon and run its second half as a
    // command.
    const fs::path injected = dir / "injected";

    // mkdir -p gets the whole text as one path and makes it; a shell would
    // have run the touch.
    const std::string hostile = (dir / "a; touch ").string() + injected.string();
    Start_Program(launcher, clock, "/bin/mkdir", {"-p", hostile}, ProgramWindow::Shown);

    EXPECT_FALSE(fs::exists(injected));
    EXPECT_TRUE(fs::is_directory(hostile));
}

// The fake's default ProgramEnd counts as success, so open returns true. The program is named
// without a path, which leaves finding it to the launcher.
TEST(DesktopUrlOpener, Url_IsTheOneArgumentOfXdgOpen) {
    FakeLauncher launcher;
    FakeClock clock;
    DesktopUrlOpener opener(launcher, clock);

    EXPECT_TRUE(opener.open("http://www.quenlix.com/HOME/default.asp?frompg=DA48213"));

    EXPECT_EQ(launcher.started_program, "xdg-open");
    EXPECT_EQ(launcher.started_args,
              (std::vector<std::string>{"http://www.quenlix.com/HOME/default.asp?frompg=DA48213"}));
}

// xdg-open's answer tells whether a browser was found: a failing exit status
// is a refusal; one still running after the wait waits on its browser.
TEST(DesktopUrlOpener, XdgOpensAnswer_SaysWhetherABrowserStarted) {
    using Kind = ProgramEnd::Kind;
    // Five running polls end the program at 50 ms, inside the limit of 500 ms, so its exit status
    // still counts. With 100000 polls the limit comes first, and the process is released and taken
    // as opened.
    const struct {
        bool startable;
        int polls_running;
        ProgramEnd end;
        bool opened;
        bool released;
    } cases[] = {
        {true, 0, {Kind::Exited, 0}, true, false},
        {true, 0, {Kind::Exited, 3}, false, false},  // no browser found
        {true, 0, {Kind::Signalled, 9}, false, false},
        {true, 5, {Kind::Exited, 4}, false, false},  // failed after a while
        {true, 100000, {}, true, true},              // still running at the limit
        {false, 0, {}, false, false},                // no xdg-open at all
    };
    for (const auto& c : cases) {
        FakeLauncher launcher;
        launcher.startable = c.startable;
        launcher.polls_running = c.polls_running;
        launcher.end = c.end;
        FakeClock clock;
        DesktopUrlOpener opener(launcher, clock, 500);

        EXPECT_EQ(opener.open("file:///tmp/map.html"), c.opened) << c.end.code;
        EXPECT_EQ(!launcher.released.empty(), c.released) << c.end.code;
        // One pause beyond the limit is allowed, because a program found ended by the poll at the
        // limit is still followed by a pause.
        EXPECT_LE(clock.now - 1000, 500 + kStartProgramPollMs);
    }
}

}  // namespace
}  // namespace plexor::platform
