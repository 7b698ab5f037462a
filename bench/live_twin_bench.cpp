// One period of the live view's polling of the largest configuration, every
// register visible, from plexor-cli simulate over loopback through the
// libmodbus client: how long a whole poll takes against the 200 ms period.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "check/register_map.h"
#include "language/lang_table.h"
#include "live/libmodbus_client.h"
#include "live/poller.h"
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

plexor::live::PollInput input_of(const fs::path& dir) {
    plexor::language::LangTable texts;
    plexor::language::Load_Default_Language(texts);
    const plexor::check::RegisterMap map = plexor::check::Register_Map(dir, texts);
    std::map<std::uint16_t, bool> read_write;
    plexor::live::PollInput input;
    for (const auto& use : map.uses) {
        read_write[use.address] =
            read_write[use.address] || use.access == plexor::check::Access::ReadWrite;
        if (use.source == plexor::check::UseSource::CommunicationParameter)
            input.header.push_back(use.address);
    }
    for (const auto& [address, writable] : read_write)
        input.registers.push_back({address, writable, true});
    return input;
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
    plexor::live::Poller poller(input_of(dir));
    // Each iteration is one whole period, its time the poll's own.
    int now = 0;
    std::size_t failed = 0;
    for (auto _ : state) {
        while (plexor::live::run_next(poller, *client, LiveTime{now})) {
        }
        failed = 0;
        for (const auto& update : poller.take_update().registers)
            failed += update.state.status != plexor::live::RegisterStatus::Ok;
        now += 200;
    }
    if (poller.link() != plexor::live::LinkState::Connected)
        state.SkipWithError("the connection to the twin was lost");
    state.counters["reads"] = static_cast<double>(poller.plan().size());
    state.counters["failed_registers"] = static_cast<double>(failed);
}
BENCHMARK(BM_PollFromTheTwin)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
