// Modbus reads of receive-PDO registers per second over loopback, side by
// side at 1, 4, 16 and 64 clients: plexor-cli simulate on the largest
// configuration, a bare libmodbus server answering from a plain register
// array (the floor the twin is held to: 95 % of it at every count), and
// python3-pymodbus's server. Then a good client's rate and 99th percentile
// latency against the twin, alone and beside five clients that send their
// requests a byte every 40 ms (goal: 80 % of its rate alone, p99 under
// 20 ms), and the twin's memory.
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
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <atomic>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <vector>

#include "check/register_map.h"
#include "language/lang_table.h"
#include "maximum_configuration.h"
#include "twin_io/tcp_socket.h"

// posix_spawn takes the environment explicitly, and POSIX leaves this declaration to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The registers each read asks for: the longest run of consecutive receive
// PDO registers of the configuration, at most 32.
struct ReadShape {
    // These defaults stand when no register qualifies: a read of one register at address 0.
    int address = 0;
    int count = 1;
};

// Counts how often each address is used, keeps the receive PDO addresses with a single use, sorts
// them and walks them run by run.
ReadShape receive_pdo_run(const fs::path& project) {
    plexor::language::LangTable texts;
    plexor::language::Load_Default_Language(texts);
    const plexor::check::RegisterMap map = plexor::check::Register_Map(project, texts);
    // Registers only a receive PDO fills: one that an SDO client row also
    // names would be read from its node.
    std::map<int, int> uses_of;
    // The uses of every source are counted before any is chosen, since a use later in the list can
    // still rule an address out.
    for (const auto& use : map.uses)
        ++uses_of[use.address];
    std::vector<int> addresses;
    for (const auto& use : map.uses) {
        if (use.source == plexor::check::UseSource::ReceivePdoMap && uses_of[use.address] == 1)
            addresses.push_back(use.address);
    }
    std::sort(addresses.begin(), addresses.end());
    ReadShape best;
    // i stands at the start of a run and j just past its end. With 10, 11, 12, 20 the first pass
    // gives j = 3, a run of three, and the next starts at 20. Forty consecutive addresses are cut
    // into runs of 32 and 8.
    for (std::size_t i = 0; i < addresses.size();) {
        std::size_t j = i + 1;
        while (j < addresses.size() && addresses[j] == addresses[j - 1] + 1 && j - i < 32)
            ++j;
        // A longer run replaces the best, so the earliest wins a tie. The second condition lets a
        // first run of a single register replace the default address 0, which it could not do by
        // length.
        if (static_cast<int>(j - i) > best.count || (i == 0 && best.count == 1))
            best = ReadShape{addresses[i], static_cast<int>(j - i)};
        i = j;
    }
    return best;
}

// A child process whose standard output is read line by line.
struct Child {
    // The destructor signals and reaps a process when pid is above 0, and closes out when it is
    // not negative. text keeps all the output read so far, so that a failed start can be reported
    // with what the program said.
    pid_t pid = -1;
    int out = -1;
    std::string text;

    // The arguments are taken by value because argv points into these strings, which must stay
    // alive and unchanged until posix_spawn returns.
    bool start(std::vector<std::string> arguments) {
        int pipe_fds[2];
        // With O_CLOEXEC the child loses both original descriptors when it executes the program;
        // the copies that dup2 makes on 1 and 2 stay open.
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
            return false;
        std::vector<char*> argv;
        for (std::string& arg : arguments)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Standard output and standard error share the pipe, so error messages reach text as well.
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
        // posix_spawn does not search PATH, so the first argument has to be a path. It returns an
        // error number instead of setting errno.
        const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        // The write end had to be closed in this process first: while it were open here, a read
        // would never report the end of the child's output.
        out = pipe_fds[0];
        return error == 0;
    }
    // The first group of `pattern` in a line of output, within 20 s.
    std::string wait_for(const std::regex& pattern) {
        // An empty result means that the time ran out or that the output ended before a match.
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            std::smatch match;
            // The search covers all the text gathered so far, so a line that arrives in two reads
            // is still found, and a later call can match output that an earlier one read.
            if (std::regex_search(text, match, pattern))
                return match[1].str();
            // Waiting at most 200 ms at a time brings the loop back to its deadline even when the
            // child prints nothing.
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
        // Reads the kernel's status file of the process, so the child must still be running. A
        // value whose line is not found stays 0.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        long peak = 0;
        long now = 0;
        while (std::getline(status, line)) {
            // The prefix is six characters long; stol skips the blanks after it and stops before
            // the unit, so "VmHWM:   18432 kB" gives 18432.
            if (line.starts_with("VmHWM:"))
                peak = std::stol(line.substr(6));
            if (line.starts_with("VmRSS:"))
                now = std::stol(line.substr(6));
        }
        return {peak, now};
    }
    // SIGTERM asks the child to end and waitpid blocks until it has, so no process is left to load
    // the next measurement.
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
};

// A bare libmodbus server in the way libmodbus's own examples serve several
// clients: poll, then modbus_receive and modbus_reply on the socket that is
// ready, from a plain register array. It runs in a process of its own, as
// the twin does, so that both pay the same switches between processes.
class BareServer {
  public:
    // The socket listens before the fork, so the parent knows the port at once and a client that
    // connects before the child reaches accept waits in the queue. Port 0 lets the system choose a
    // free one. std::get throws if listening failed.
    BareServer() {
        auto listened = plexor::twin_io::listen_tcp("127.0.0.1", 0);
        auto& listener = std::get<plexor::twin_io::Listener>(listened);
        port_ = listener.port;
        pid_ = ::fork();
        if (pid_ == 0) {
            // serve loops until the destructor's SIGTERM ends the process; the child must not
            // return from here into the benchmark's own code.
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
        // The context never connects by itself. It holds the protocol state, and modbus_set_socket
        // points it at whichever client is being served.
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", port_);
        // The third count is the holding registers, the kind modbus_read_registers asks for; 65536
        // of them cover every 16-bit address.
        modbus_mapping_t* mapping = modbus_mapping_new(0, 0, 65536, 0);
        std::vector<int> clients;
        std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            // The set is rebuilt on each pass because clients come and go. The listener is entry
            // 0, so the clients start at 1.
            std::vector<pollfd> set{{listener, POLLIN, 0}};
            for (const int fd : clients)
                set.push_back({fd, POLLIN, 0});
            if (::poll(set.data(), set.size(), -1) < 0)
                continue;
            // The loop walks set, not clients, so erasing a closed client below does not disturb
            // it.
            for (std::size_t i = 1; i < set.size(); ++i) {
                if (!(set[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                modbus_set_socket(ctx, set[i].fd);
                const int length = modbus_receive(ctx, query);
                // A positive length is a request to answer, a negative one an error or a closed
                // connection. On 0 nothing is sent and the client is kept.
                if (length > 0) {
                    modbus_reply(ctx, query, length, mapping);
                } else if (length < 0) {
                    ::close(set[i].fd);
                    std::erase(clients, set[i].fd);
                }
            }
            // New clients are accepted after the others are served, so a descriptor number freed
            // above and handed out again by accept cannot be mistaken for the old client in this
            // pass.
            if (set[0].revents & POLLIN) {
                const int fd = ::accept(listener, nullptr, nullptr);
                if (fd >= 0) {
                    // Without TCP_NODELAY the kernel may hold back a small reply to join it with
                    // later data, which would distort the latency.
                    const int on = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    clients.push_back(fd);
                }
            }
        }
    }

    int port_ = 0;
    pid_t pid_ = -1;
};

// BM_SideBySide fills these and main prints them after the benchmarks have run; a peak of 0 leaves
// the memory line out.
long g_twin_peak_kib = 0;
long g_twin_rss_kib = 0;

// The largest configuration, with SDO client rows the check lets run: the
// shared one exercises every "conf" value, and the twin refuses a
// configuration with errors.
const fs::path& project() {
    // The static is built on the first call, so the directory is made once and later calls do not
    // delete it under a running twin.
    static const fs::path dir = [] {
        const fs::path made = plexor::bench::make_maximum_configuration("plexor_twin_bench");
        std::string text = "<sdo>";
        for (int i = 0; i < 1500; ++i) {
            // Every row has conf 81 here, where the shared table runs through 0 to 63; the other
            // attributes follow the same formulas.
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

// Worked out on the first call and kept. Client threads may call it at the same time: the language
// makes the others wait until the value is ready.
const ReadShape& shape() {
    static const ReadShape read_shape = receive_pdo_run(project());
    return read_shape;
}

// ok turns false when any client could not connect or had a read fail; the rate and latency then
// cover the reads that succeeded.
struct Polled {
    double reads_per_second = 0;
    double p99_ms = 0;
    bool ok = true;
};

// `clients` synchronous clients, each reading as fast as it can for
// `seconds`, as PLCs polling their inputs.
Polled poll_clients(int port, int clients, double seconds) {
    // Each client runs in a thread that connects, reports ready and waits for go, so that all
    // start together. The caller then sleeps for the measuring time, sets stop, joins the threads
    // and merges their results.
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::atomic<bool> failed{false};
    // Each thread writes to its own element, and the vectors are not resized while threads run, so
    // no lock is needed; the totals are read after the joins.
    std::vector<std::int64_t> counts(static_cast<std::size_t>(clients));
    std::vector<std::vector<float>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        // i is captured by value because the loop changes it while the thread is running.
        threads.emplace_back([&, i] {
            modbus_t* ctx = modbus_new_tcp("127.0.0.1", port);
            modbus_set_response_timeout(ctx, 5, 0);
            const bool connected = modbus_connect(ctx) == 0;
            // Counted even when the connection failed, or the wait for all clients below would
            // never end.
            ++ready;
            while (!go)
                std::this_thread::yield();
            std::uint16_t values[125];
            auto& mine = latencies[static_cast<std::size_t>(i)];
            // Room for 200000 samples is reserved ahead of the loop, so that growing the vector
            // does not show up in the latencies before that many reads.
            mine.reserve(200000);
            while (connected && !stop) {
                const auto before = Clock::now();
                // The call returns the number of registers read, or -1 on an error; anything but
                // the full count ends this client and marks the whole measurement as failed.
                if (modbus_read_registers(ctx, shape().address, shape().count, values) !=
                    shape().count) {
                    failed = true;
                    break;
                }
                mine.push_back(std::chrono::duration<float, std::milli>(Clock::now() - before)
                                   .count());
                ++counts[static_cast<std::size_t>(i)];
            }
            if (!connected)
                failed = true;
            modbus_close(ctx);
            modbus_free(ctx);
        });
    }
    // Connecting stays outside the measured time, which matters most at 64 clients.
    while (ready < clients)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto started = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    // The real elapsed time is the divisor, since the sleep can last longer than asked. It is
    // taken before the joins, so that waiting for threads to finish does not lower the rate.
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    for (auto& thread : threads)
        thread.join();
    Polled result;
    std::vector<float> all;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        total += counts[i];
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
    }
    result.reads_per_second = static_cast<double>(total) / elapsed;
    if (!all.empty()) {
        // With 1000 samples this is index 990, and with a single one index 0, so it stays within
        // the vector. nth_element puts the right value there without sorting the rest.
        const std::size_t at = all.size() * 99 / 100;
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
        result.p99_ms = all[at];
    }
    result.ok = !failed;
    return result;
}

// Five clients that each send a read a byte every 40 ms, over and over,
// reading whatever answers come.
class SlowClients {
  public:
    // A connection that fails is dropped, so there can be fewer than five. The thread starts after
    // fds_ is complete and the list does not change again, so it needs no lock.
    explicit SlowClients(int port) {
        for (int i = 0; i < 5; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                fds_.push_back(fd);
            else
                ::close(fd);
        }
        thread_ = std::thread([this] {
            // Twelve bytes at 40 ms each make one request last about 480 ms on every connection.
            const unsigned char request[] = {0, 9, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1};
            while (!stop_) {
                for (const unsigned char byte : request) {
                    // One thread serves all the connections: each gets the same byte, then all
                    // pause together. MSG_NOSIGNAL keeps a connection closed by the server from
                    // ending the benchmark with SIGPIPE.
                    for (const int fd : fds_)
                        ::send(fd, &byte, 1, MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                    char drain[256];
                    // Answers are read and thrown away without blocking, so they do not pile up in
                    // the receive buffers and a silent server does not delay the next byte.
                    for (const int fd : fds_)
                        while (::recv(fd, drain, sizeof drain, MSG_DONTWAIT) > 0) {
                        }
                    // Checked after each byte, so the destructor waits for about one pause and not
                    // for the rest of the request.
                    if (stop_)
                        break;
                }
            }
        });
    }
    ~SlowClients() {
        // The thread must have ended before the sockets are closed, as it still sends on them.
        stop_ = true;
        thread_.join();
        for (const int fd : fds_)
            ::close(fd);
    }

  private:
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

constexpr int kClientCounts[] = {1, 4, 16, 64};
constexpr double kSeconds = 1.0;
// Keyed by server name, then by number of clients. The names are those in BM_SideBySide's server
// list, and main's ratio rows look them up by the same spelling.
std::map<std::string, std::map<int, Polled>> g_rates;
Polled g_alone;
Polled g_beside_slow;

// The twin's port, once it says it listens; 0 when it did not start.
int start_twin(Child& twin, std::vector<std::string> extra = {}) {
    // Port 0 leaves the choice to the twin, so the port has to be taken from its output.
    std::vector<std::string> arguments = {PLEXOR_CLI_PATH, "simulate", project().string(),
                                          "--port", "0"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    if (!twin.start(arguments))
        return 0;
    const std::string port = twin.wait_for(std::regex(R"(Modbus TCP server on [^:]+:(\d+))"));
    return port.empty() ? 0 : std::stoi(port);
}

// pymodbus's server on a free port, once it answers; 0 when it cannot run.
int start_pymodbus(Child& python) {
    // The listener serves to find a free port number; its scope ends before Python starts, because
    // the script has to bind that number itself.
    int port = 0;
    {
        auto listened = plexor::twin_io::listen_tcp("127.0.0.1", 0);
        port = std::get<plexor::twin_io::Listener>(listened).port;
    }
    // A failed import prints "missing", which lets the wait below end at once instead of running
    // into its 20 seconds.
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
    if (!python.start({PLEXOR_PYTHON, "-c", script}) ||
        python.wait_for(std::regex("(listening|missing)")) != "listening")
        return 0;
    // The server listens a moment after it says so.
    for (int i = 0; i < 100; ++i) {
        // Each attempt uses a fresh context. With 100 attempts and 100 ms between them, the server
        // gets about ten seconds to open its port.
        modbus_t* probe = modbus_new_tcp("127.0.0.1", port);
        const bool up = modbus_connect(probe) == 0;
        modbus_close(probe);
        modbus_free(probe);
        if (up)
            return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

// The three servers side by side, all running at once; at each client count
// they are measured in turn, three rounds, and the median kept, so that a
// machine whose load changes during the run weighs on all alike.
void BM_SideBySide(benchmark::State& state) {
    // Constructed first, so that the forked server does not inherit the pipes opened for the other
    // two.
    BareServer bare;
    Child twin;
    Child python;
    // The twin is required, so its failure ends the benchmark; pymodbus is optional, and its row
    // is left out when it cannot run.
    const int twin_port = start_twin(twin);
    if (twin_port == 0) {
        state.SkipWithError(("plexor-cli simulate: " + twin.text).c_str());
        return;
    }
    const int python_port = start_pymodbus(python);
    std::vector<std::pair<std::string, int>> servers = {{"bare libmodbus", bare.port()},
                                                        {"plexor-cli simulate", twin_port}};
    if (python_port != 0)
        servers.emplace_back("python3-pymodbus", python_port);
    else
        std::printf("python3 has no pymodbus (scripts/setup.sh installs it): left out\n");
    for (auto _ : state) {
        for (const int clients : kClientCounts) {
            std::map<std::string, std::vector<Polled>> rounds;
            for (int round = 0; round < 3; ++round) {
                for (const auto& [name, port] : servers) {
                    const Polled polled = poll_clients(port, clients, kSeconds);
                    if (!polled.ok)
                        state.SkipWithError((name + ": a read failed at " +
                                             std::to_string(clients) + " clients")
                                                .c_str());
                    // Stored even after a failure, so that three results exist when the middle one
                    // is taken below.
                    rounds[name].push_back(polled);
                }
            }
            for (auto& [name, polled] : rounds) {
                // Sorted by rate, the middle of three is element 1: rates of 900, 1000 and 950
                // keep the run with 950, together with that run's own latency.
                std::sort(polled.begin(), polled.end(), [](const Polled& a, const Polled& b) {
                    return a.reads_per_second < b.reads_per_second;
                });
                g_rates[name][clients] = polled[1];
            }
        }
    }
    g_alone = poll_clients(twin_port, 1, 2 * kSeconds);
    {
        SlowClients slow(twin_port);
        // After 100 ms the slow clients are about three bytes into their first request, so the
        // good client meets half-sent requests from its start.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        g_beside_slow = poll_clients(twin_port, 1, 2 * kSeconds);
    }
    // Read while the twin is still running, after all its load, so the peak includes every client
    // count and the slow clients.
    const auto [peak, now] = twin.memory();
    g_twin_peak_kib = peak;
    g_twin_rss_kib = now;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
}

// The twin's CPU time with --bus-timing while 32 simulated nodes answer a
// full SDO client table (1536 rows, 48 objects a node), each node's rows
// polled by a client of its own at 10 Hz, one register a read.
constexpr int kTimedNodes = 32;
constexpr int kFullSdoTable = 1536;
double g_timing_cpu_percent = 0;
double g_timing_polls_per_second = 0;

// Used both to write the table and to poll it, so the two cannot drift apart. No two of the 1536
// rows get the same register.
int sdo_register(int row) { return (row * 7919) % 60000; }

const fs::path& timing_project() {
    static const fs::path dir = [] {
        // A name of its own keeps this call from deleting the directory of the other benchmark.
        const fs::path made =
            plexor::bench::make_maximum_configuration("plexor_twin_bench_timing");
        std::string text = "<sdo>";
        for (int i = 0; i < kFullSdoTable; ++i) {
            // Row i belongs to node 1 + i % 32, so rows 0, 32, 64 and so on up to 1504 are the 48
            // rows of node 1.
            text += "<row conf=\"81\" IndexA=\"" + plexor::bench::n(sdo_register(i)) +
                    "\" SubindexA=\"0\" devIDB=\"" + plexor::bench::n(1 + i % kTimedNodes) +
                    "\" IndexB=\"0x" + std::to_string(0x2000 + i / 16) + "\" SubindexB=\"" +
                    plexor::bench::n(i % 16) + "\" nbyteB=\"2\" mnemonico=\"Client " +
                    plexor::bench::n(i) + "\"/>";
        }
        plexor::bench::write(made / "sdo.xml", text + "</sdo><!--SW_VERSION = 2.205-->");
        return made;
    }();
    return dir;
}

// User and system time of a process, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain blanks or brackets, so the
    // fields are counted from the last closing one.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // Skipping the bracket and the blank after it leaves field 3 as the first, which is why the
    // loop counts from 3. Fields 14 and 15 are the user and system time in clock ticks; at 100
    // ticks a second, 250 and 50 make 3 seconds.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14 || i == 15)
            ticks += std::stod(field);
        if (i == 15)
            break;
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Starts a twin of its own, lets one client thread per node poll that node's rows, and compares
// the twin's CPU time at both ends of a five-second window.
void BM_TwinBusTimingCpu(benchmark::State& state) {
    Child twin;
    if (!twin.start({PLEXOR_CLI_PATH, "simulate", timing_project().string(), "--port", "0",
                     "--bus-timing"})) {
        state.SkipWithError("plexor-cli simulate did not start");
        return;
    }
    const std::string port = twin.wait_for(std::regex(R"(Modbus TCP server on [^:]+:(\d+))"));
    if (port.empty()) {
        state.SkipWithError(("plexor-cli simulate: " + twin.text).c_str());
        return;
    }
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<std::int64_t> polls{0};
        std::vector<std::thread> clients;
        for (int node = 0; node < kTimedNodes; ++node) {
            clients.emplace_back([&, node] {
                modbus_t* ctx = modbus_new_tcp("127.0.0.1", std::stoi(port));
                modbus_set_response_timeout(ctx, 5, 0);
                if (modbus_connect(ctx) == 0) {
                    auto next = Clock::now();
                    while (!stop) {
                        std::uint16_t value = 0;
                        // Starting at node and stepping by 32 visits exactly the rows written for
                        // one device.
                        for (int row = node; row < kFullSdoTable && !stop; row += kTimedNodes)
                            modbus_read_registers(ctx, sdo_register(row), 1, &value);
                        ++polls;
                        // The next start is counted from the planned time, not from the end of the
                        // round, so the 10 Hz does not drift. A round that took longer than 100 ms
                        // is followed by the next one without a pause.
                        next += std::chrono::milliseconds(100);
                        std::this_thread::sleep_until(next);
                    }
                }
                modbus_close(ctx);
                modbus_free(ctx);
            });
        }
        // The first second, with its connections and first requests, is left out of the figures.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu_before = cpu_seconds(twin.pid);
        const std::int64_t polls_before = polls;
        const auto started = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        // The share is of a single CPU: 0.6 s of CPU time in 5 s is 12 %, and a process with
        // several busy threads could exceed 100 %.
        g_timing_cpu_percent = 100.0 * (cpu_seconds(twin.pid) - cpu_before) / wall;
        g_timing_polls_per_second = static_cast<double>(polls - polls_before) / wall;
        stop = true;
        for (auto& client : clients)
            client.join();
        state.counters["cpu_percent"] = g_timing_cpu_percent;
    }
}

// One iteration is already a complete measurement of fixed length, so the library must not repeat
// it. Real time is reported because the work happens in other threads and processes.
BENCHMARK(BM_SideBySide)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TwinBusTimingCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nReads of %d receive-PDO register(s) from %d per second, loopback, the median "
                "of three rounds of %.0f s, the servers in turn:\n",
                shape().count, shape().address, kSeconds);
    std::printf("  %-22s", "clients");
    for (const int clients : kClientCounts)
        std::printf(" %10d", clients);
    std::printf("\n");
    for (const auto& [name, rates] : g_rates) {
        std::printf("  %-22s", name.c_str());
        for (const int clients : kClientCounts) {
            const auto at = rates.find(clients);
            // A client count without a result prints as 0.
            std::printf(" %10.0f", at == rates.end() ? 0.0 : at->second.reads_per_second);
        }
        std::printf("\n");
    }
    // Prints one server's rate over another's for each client count, as a percentage or a factor:
    // 950 over 1000 reads per second is 95 %. A divisor of 0 prints as 0.
    const auto ratio_row = [&](const char* label, const std::string& over,
                               const std::string& under, bool percent) {
        // Checked before the lookups below, since operator[] would add an empty entry for a server
        // that was not measured.
        if (!g_rates.count(over) || !g_rates.count(under))
            return;
        std::printf("  %-22s", label);
        for (const int clients : kClientCounts) {
            const double a = g_rates[over][clients].reads_per_second;
            const double b = g_rates[under][clients].reads_per_second;
            if (percent)
                std::printf(" %9.0f%%", b > 0 ? 100.0 * a / b : 0.0);
            else
                std::printf(" %9.1fx", b > 0 ? a / b : 0.0);
        }
        std::printf("\n");
    };
    ratio_row("twin / bare libmodbus", "plexor-cli simulate", "bare libmodbus", true);
    ratio_row("twin / pymodbus", "plexor-cli simulate", "python3-pymodbus", false);
    std::printf("  (goal: the twin at least 95 %% of the bare server at every count)\n");
    // This and the two blocks below print nothing when their benchmark did not run, for example
    // because a filter on the command line left it out.
    if (g_alone.reads_per_second > 0)
        std::printf("\nOne good client against the twin: alone %.0f reads/s, p99 %.2f ms; beside "
                    "five clients sending a byte every 40 ms %.0f reads/s (%.0f %%), p99 %.2f ms "
                    "(goal: at least 80 %%, p99 under 20 ms)\n",
                    g_alone.reads_per_second, g_alone.p99_ms, g_beside_slow.reads_per_second,
                    100.0 * g_beside_slow.reads_per_second / g_alone.reads_per_second,
                    g_beside_slow.p99_ms);
    if (g_timing_polls_per_second > 0)
        std::printf("With --bus-timing, %d simulated nodes answering a full SDO client table "
                    "(%d rows) polled by node at 10 Hz: the twin uses %.1f %% of a CPU; %.1f "
                    "polls of a node's rows per second were completed (%d asked; the bus at its bit "
                    "rate bounds them)\n",
                    kTimedNodes, kFullSdoTable, g_timing_cpu_percent, g_timing_polls_per_second,
                    kTimedNodes * 10);
    if (g_twin_peak_kib > 0)
        std::printf("Twin memory on the largest configuration: peak %.1f MiB, now %.1f MiB "
                    "(goal: under 20 MB)\n",
                    static_cast<double>(g_twin_peak_kib) / 1024,
                    static_cast<double>(g_twin_rss_kib) / 1024);
    return 0;
}
