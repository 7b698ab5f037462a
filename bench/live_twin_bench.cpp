// One period of the live view's polling of the largest configuration, every
// register visible, from plexor-cli simulate over loopback through the
// libmodbus client: how long a period's reads take against the 200 ms
// period (the waits between periods left out).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "live/libmodbus_client.h"
#include "live/poller.h"
#include "live_input.h"
#include "maximum_configuration.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using plexor::live::LiveTime;

// The largest configuration with SDO client rows the check lets run (the
// twin refuses a configuration with errors).
fs::path project() {
    const fs::path made = plexor::bench::make_maximum_configuration("plexor_live_twin_bench");
    std::string text = "<sdo>";
    for (int i = 0; i < 1500; ++i) {
        text += "<row conf=\"81\" IndexA=\"" + plexor::bench::n((i * 7919) % 60000) +
                "\" SubindexA=\"0\" devIDB=\"" + plexor::bench::n(1 + i % 127) + "\" IndexB=\"0x" +
                std::to_string(0x2000 + i / 16) + "\" SubindexB=\"" + plexor::bench::n(i % 16) +
                "\" nbyteB=\"2\" mnemonico=\"Client " + plexor::bench::n(i) + "\"/>";
    }
    plexor::bench::write(made / "sdo.xml", text + "</sdo><!--SW_VERSION = 2.205-->");
    return made;
}

// plexor-cli simulate on its own process; its output is read for the port.
struct Twin {
    pid_t pid = -1;
    int out = -1;

    explicit Twin(const fs::path& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> arguments = {PLEXOR_CLI_PATH, "simulate", dir.string(), "--port",
                                              "0"};
        std::vector<char*> argv;
        for (std::string& arg : arguments)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Twin() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
    // The Modbus port, within 20 s; 0 when it did not say.
    int port(std::string& text) const {
        const std::regex pattern(R"(Modbus TCP server on [^:]+:(\d+))");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::smatch match;
            if (std::regex_search(text, match, pattern))
                return std::stoi(match[1].str());
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char buffer[1024];
                const ssize_t got = ::read(out, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                text.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return 0;
    }
};

void BM_PollFromTheTwin(benchmark::State& state) {
    const fs::path dir = project();
    Twin twin(dir);
    std::string said;
    const int port = twin.pid > 0 ? twin.port(said) : 0;
    if (port == 0) {
        state.SkipWithError(("plexor-cli simulate: " + said).c_str());
        return;
    }
    plexor::live::ClientAddress address;
    address.port = static_cast<std::uint16_t>(port);
    address.response_timeout = std::chrono::milliseconds(2000);
    const auto client = plexor::live::make_libmodbus_client(address);
    plexor::live::Poller poller(plexor::bench::live_input(dir));
    const auto start = std::chrono::steady_clock::now();
    const auto clock = [start] {
        return std::chrono::duration_cast<LiveTime>(std::chrono::steady_clock::now() - start);
    };
    // A period's reads as the runner makes them, on the real clock: the
    // first finds the slow reads, which then take turns.
    const auto run_period = [&] {
        while (const auto operation = poller.next(clock())) {
            const plexor::live::ClientResult result = plexor::live::execute(*operation, *client);
            poller.finish(*operation, result, clock());
        }
    };
    run_period();
    poller.take_update();
    std::size_t failed = 0;
    for (auto _ : state) {
        if (const auto due = poller.next_due(); due && *due > clock())
            std::this_thread::sleep_for(*due - clock());
        const auto began = std::chrono::steady_clock::now();
        run_period();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        failed = 0;
        for (const auto& update : poller.take_update().registers)
            failed += update.state.status != plexor::live::RegisterStatus::Ok;
    }
    if (poller.link() != plexor::live::LinkState::Connected)
        state.SkipWithError("the connection to the twin was lost");
    state.counters["reads"] = static_cast<double>(poller.plan().size());
    state.counters["failed_registers"] = static_cast<double>(failed);
}
BENCHMARK(BM_PollFromTheTwin)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
