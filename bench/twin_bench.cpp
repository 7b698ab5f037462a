// Modbus reads of receive-PDO registers per second over loopback, side by
// side: plexor-cli simulate on the largest configuration, a bare libmodbus
// server answering from a plain register array (the floor the twin is held
// to: 80 % of it), and python3-pymodbus's server. Then the twin's memory.
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "check/register_map.h"
#include "language/lang_table.h"
#include "maximum_configuration.h"
#include "twin_io/tcp_socket.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The registers each read asks for: the longest run of consecutive receive
// PDO registers of the configuration, at most 32.
struct ReadShape {
    int address = 0;
    int count = 1;
};

ReadShape receive_pdo_run(const fs::path& project) {
    plexor::language::LangTable texts;
    plexor::language::Load_Default_Language(texts);
    const plexor::check::RegisterMap map = plexor::check::Register_Map(project, texts);
    // Registers only a receive PDO fills: one that an SDO client row also
    // names would be read from its node.
    std::map<int, int> uses_of;
    for (const auto& use : map.uses)
        ++uses_of[use.address];
    std::vector<int> addresses;
    for (const auto& use : map.uses) {
        if (use.source == plexor::check::UseSource::ReceivePdoMap && uses_of[use.address] == 1)
            addresses.push_back(use.address);
    }
    std::sort(addresses.begin(), addresses.end());
    ReadShape best;
    for (std::size_t i = 0; i < addresses.size();) {
        std::size_t j = i + 1;
        while (j < addresses.size() && addresses[j] == addresses[j - 1] + 1 && j - i < 32)
            ++j;
        if (static_cast<int>(j - i) > best.count || (i == 0 && best.count == 1))
            best = ReadShape{addresses[i], static_cast<int>(j - i)};
        i = j;
    }
    return best;
}

// A child process whose standard output is read line by line.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;

    bool start(std::vector<std::string> arguments) {
        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
            return false;
        std::vector<char*> argv;
        for (std::string& arg : arguments)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
        const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        out = pipe_fds[0];
        return error == 0;
    }
    // The first group of `pattern` in a line of output, within 20 s.
    std::string wait_for(const std::regex& pattern) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            std::smatch match;
            if (std::regex_search(text, match, pattern))
                return match[1].str();
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char buffer[1024];
                const ssize_t got = ::read(out, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                text.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return {};
    }
    // Peak and current resident memory, in KiB.
    std::pair<long, long> memory() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        long peak = 0;
        long now = 0;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:"))
                peak = std::stol(line.substr(6));
            if (line.starts_with("VmRSS:"))
                now = std::stol(line.substr(6));
        }
        return {peak, now};
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
};

// A bare libmodbus server: one client, answers from a plain register array.
// It runs in a process of its own, as the twin does, so that both pay the
// same switches between processes.
class BareServer {
  public:
    BareServer() {
        auto listened = plexor::twin_io::listen_tcp("127.0.0.1", 0);
        auto& listener = std::get<plexor::twin_io::Listener>(listened);
        port_ = listener.port;
        pid_ = ::fork();
        if (pid_ == 0) {
            serve(listener.fd.get());
            ::_exit(0);
        }
    }
    ~BareServer() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }

  private:
    void serve(int listener) {
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", port_);
        modbus_mapping_t* mapping = modbus_mapping_new(0, 0, 65536, 0);
        pollfd p{listener, POLLIN, 0};
        ::poll(&p, 1, 20000);
        int fd = listener;
        if (modbus_tcp_accept(ctx, &fd) >= 0) {
            std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            for (;;) {
                const int length = modbus_receive(ctx, query);
                if (length < 0)
                    break;
                if (length > 0)
                    modbus_reply(ctx, query, length, mapping);
            }
        }
    }

    int port_ = 0;
    pid_t pid_ = -1;
};

std::map<std::string, double> g_reads_per_second;
long g_twin_peak_kib = 0;
long g_twin_rss_kib = 0;

// The largest configuration, with SDO client rows the check lets run: the
// shared one exercises every "conf" value, and the twin refuses a
// configuration with errors.
const fs::path& project() {
    static const fs::path dir = [] {
        const fs::path made = plexor::bench::make_maximum_configuration("plexor_twin_bench");
        std::string text = "<sdo>";
        for (int i = 0; i < 1500; ++i) {
            text += "<row conf=\"81\" IndexA=\"" + plexor::bench::n((i * 7919) % 60000) +
                    "\" SubindexA=\"0\" devIDB=\"" + plexor::bench::n(1 + i % 127) +
                    "\" IndexB=\"0x" + std::to_string(0x2000 + i / 16) + "\" SubindexB=\"" +
                    plexor::bench::n(i % 16) + "\" nbyteB=\"2\" mnemonico=\"Client " +
                    plexor::bench::n(i) + "\"/>";
        }
        plexor::bench::write(made / "sdo.xml", text + "</sdo><!--SW_VERSION = 2.205-->");
        return made;
    }();
    return dir;
}

const ReadShape& shape() {
    static const ReadShape read_shape = receive_pdo_run(project());
    return read_shape;
}

// Reads as fast as one synchronous client can, as a PLC polling its inputs.
void read_loop(benchmark::State& state, int port, const std::string& name) {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
    modbus_set_response_timeout(ctx, 5, 0);
    if (modbus_connect(ctx) != 0) {
        state.SkipWithError("no connection to the server");
        modbus_free(ctx);
        return;
    }
    std::uint16_t values[125];
    const auto started = Clock::now();
    std::int64_t reads = 0;
    for (auto _ : state) {
        if (modbus_read_registers(ctx, shape().address, shape().count, values) != shape().count) {
            state.SkipWithError(modbus_strerror(errno));
            break;
        }
        ++reads;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    g_reads_per_second[name] = seconds > 0 ? static_cast<double>(reads) / seconds : 0;
    state.SetItemsProcessed(reads);
    state.counters["registers_per_read"] = shape().count;
    modbus_close(ctx);
    modbus_free(ctx);
}

void BM_BareLibmodbusServer(benchmark::State& state) {
    BareServer server;
    read_loop(state, server.port(), "bare libmodbus");
}

void BM_Twin(benchmark::State& state) {
    Child twin;
    if (!twin.start({PLEXOR_CLI_PATH, "simulate", project().string(), "--port", "0"})) {
        state.SkipWithError("plexor-cli simulate did not start");
        return;
    }
    const std::string port = twin.wait_for(std::regex(R"(Modbus TCP server on [^:]+:(\d+))"));
    if (port.empty()) {
        state.SkipWithError(("plexor-cli simulate: " + twin.text).c_str());
        return;
    }
    read_loop(state, std::stoi(port), "plexor-cli simulate");
    const auto [peak, now] = twin.memory();
    g_twin_peak_kib = peak;
    g_twin_rss_kib = now;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
}

void BM_Pymodbus(benchmark::State& state) {
    int port = 0;
    {
        auto listened = plexor::twin_io::listen_tcp("127.0.0.1", 0);
        port = std::get<plexor::twin_io::Listener>(listened).port;
    }
    const std::string script =
        "import sys\n"
        "try:\n"
        "    from pymodbus.server import StartTcpServer\n"
        "    from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext, "
        "ModbusServerContext\n"
        "except ImportError as e:\n"
        "    print('missing', e, flush=True); sys.exit(77)\n"
        "store = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, [0] * 65536))\n"
        "print('listening', flush=True)\n"
        "StartTcpServer(context=ModbusServerContext(slaves=store, single=True), "
        "address=('127.0.0.1', " +
        std::to_string(port) + "))\n";
    Child python;
    if (!python.start({PLEXOR_PYTHON, "-c", script})) {
        state.SkipWithError("python3 did not start");
        return;
    }
    if (python.wait_for(std::regex("(listening|missing)")) != "listening") {
        state.SkipWithError("python3 has no pymodbus (scripts/setup.sh installs it)");
        return;
    }
    // The server listens a moment after it says so.
    for (int i = 0; i < 100; ++i) {
        modbus_t* probe = modbus_new_tcp("127.0.0.1", port);
        const bool up = modbus_connect(probe) == 0;
        modbus_close(probe);
        modbus_free(probe);
        if (up)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    read_loop(state, port, "python3-pymodbus");
}

BENCHMARK(BM_BareLibmodbusServer)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Twin)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Pymodbus)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double floor = g_reads_per_second["bare libmodbus"];
    const double twin = g_reads_per_second["plexor-cli simulate"];
    const double python = g_reads_per_second["python3-pymodbus"];
    std::printf("\nReads of %d receive-PDO register(s) from %d, one client, loopback:\n",
                shape().count, shape().address);
    for (const auto& [name, rate] : g_reads_per_second)
        std::printf("  %-22s %10.0f reads/s\n", name.c_str(), rate);
    if (floor > 0 && twin > 0)
        std::printf("  twin / bare libmodbus: %.0f %% (goal: at least 80 %%)\n",
                    100.0 * twin / floor);
    if (python > 0 && twin > 0)
        std::printf("  twin / pymodbus:       %.1f x\n", twin / python);
    if (g_twin_peak_kib > 0)
        std::printf("Twin memory on the largest configuration: peak %.1f MiB, now %.1f MiB "
                    "(goal: under 20 MB)\n",
                    static_cast<double>(g_twin_peak_kib) / 1024,
                    static_cast<double>(g_twin_rss_kib) / 1024);
    return 0;
}
