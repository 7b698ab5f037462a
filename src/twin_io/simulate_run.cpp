/*
 * Runs the twin in one thread around a poll loop until SIGINT or SIGTERM comes. run_simulation()
 * opens the CAN transport and the Modbus server, then the trace and the node commands, and hands
 * them to a Simulation, which is also the server's handler. In each round the loop waits for a
 * descriptor or the next deadline and feeds Modbus requests, CAN frames and command lines into the
 * twin. flush_twin() then carries the resulting frames, events and answers to the transport, the
 * trace, the log and the clients. The twin counts microseconds from start(), which must therefore
 * come before the first command.
 */
#include "twin_io/simulate_run.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "twin/twin.h"
#include "twin_io/can_transport.h"
#include "twin_io/candump_trace.h"
#include "twin_io/command_language.h"
#include "twin_io/log_output.h"
#include "twin_io/modbus_server.h"
#include "twin_io/tcp_socket.h"

namespace plexor::twin_io {
namespace {

// How often the bus load is reported with bus timing.
constexpr twin::Micros kLoadReportMicros = 10'000'000;

// A --nodes file larger than this is no command list.
constexpr std::uintmax_t kMaxNodesFile = 4 * 1024 * 1024;
// The command source of standard input, and how many of its commands may
// wait in the twin behind a `wait` before no more is read.
constexpr std::uint32_t kInputSource = 1;
constexpr std::size_t kMostQueuedInputLines = 10'000;

std::int64_t unix_micros_now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t steady_micros_now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string hex_byte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

std::string request_text(ModbusTag tag, const ModbusRequest& request) {
    std::string text = "modbus request " + std::to_string(tag) + ": unit " +
                       std::to_string(request.unit) + " function " +
                       std::to_string(request.function);
    // For functions other than 3, 4, 6 and 16 the server fills in only the unit and the function,
    // so there may be no address to show.
    if (request.count != 0)
        text += " address " + std::to_string(request.address) + " count " +
                std::to_string(request.count);
    if (!request.values.empty()) {
        text += " values";
        for (const std::uint16_t value : request.values)
            text += " " + std::to_string(value);
    }
    return text;
}

std::string answer_text(ModbusTag tag, const ModbusReply& reply) {
    std::string text = "modbus answer " + std::to_string(tag) + ": ";
    // Tested before the registers, since a refusal comes without registers too and would otherwise
    // read as "written".
    if (reply.exception != 0)
        return text + "exception " + hex_byte(reply.exception);
    if (reply.registers.empty())
        return text + "written";
    text += "registers";
    for (const std::uint16_t value : reply.registers)
        text += " " + std::to_string(value);
    return text;
}

// SIGINT and SIGTERM as a descriptor the loop polls; the mask is restored
// when the run ends.
class StopSignals {
  public:
    StopSignals() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        // Blocked before the descriptor is made: an unblocked signal would still take its default
        // action and end the process instead of waiting to be read.
        sigprocmask(SIG_BLOCK, &set, &previous_);
        fd_ = Fd(::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
        // A client or a reader of standard output that goes away must not end
        // the twin.
        previous_pipe_ = ::signal(SIGPIPE, SIG_IGN);
    }
    ~StopSignals() {
        ::signal(SIGPIPE, previous_pipe_);
        fd_ = Fd();
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    int fd() const { return fd_.get(); }
    // Takes the signal that came, so that it is not delivered again once the
    // mask is restored.
    void consume() {
        signalfd_siginfo info;
        // The descriptor is non-blocking, so the read fails and ends the loop once nothing is
        // left; SIGINT and SIGTERM may both be pending.
        while (::read(fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
    }

  private:
    Fd fd_;
    sigset_t previous_{};
    sighandler_t previous_pipe_ = SIG_DFL;
};

// Ties the twin to its surroundings. The transport and the server must be set before flush_twin()
// or loop(), which use both pointers unchecked; the trace may be missing and is tested at each
// use. The ModbusHandler methods are called from inside the server's service() and complete(), in
// the loop's own thread, so the state they share with the loop needs no lock.
class Simulation final : public ModbusHandler {
  public:
    Simulation(const twin::TwinConfig& config, const SimulateOptions& options, LogOutput& log)
        : twin_(config, twin::TwinOptions{options.can.kind != CanChoice::Kind::SocketCan,
                                          options.bus_timing}),
          log_(log),
          bus_timing_(options.bus_timing),
          bit_rate_(config.model.Device_Parameters.CAN_Bit_Rate) {}

    void set_trace(std::unique_ptr<TraceFile> trace) { trace_ = std::move(trace); }
    void set_transport(std::unique_ptr<CanTransport> transport) {
        transport_ = std::move(transport);
    }
    void set_server(std::unique_ptr<ModbusServer> server) { server_ = std::move(server); }
    CanTransport& transport() { return *transport_; }

    // The lines of a command source: refused ones are reported, the rest run.
    void apply_lines(const std::vector<CommandLines::Line>& lines, std::string_view source,
                     std::uint32_t source_id) {
        for (const CommandLines::Line& line : lines) {
            if (!line.parsed.error.empty()) {
                report(line_message(source, line.number, line.parsed.error));
                continue;
            }
            // A line can parse and still be refused by the twin; both kinds of refusal reach the
            // user in the same form, and the lines after it still run.
            const twin::CommandOutcome outcome = twin_.apply(*line.parsed.command, now_, source_id);
            if (!outcome.ok)
                report(line_message(source, line.number, outcome.reason));
        }
    }

    // Returns only when a stop signal comes. Each round reads the clock twice: before the poll, so
    // that the timeout is worked out from the present moment, and after it, so that what arrived
    // is handled with the time after the wait and not before it.
    int loop(StopSignals& signals, bool read_input) {
        const int stop_fd = signals.fd();
        std::string input_name = "standard input";
        CommandLines input_lines;
        PollSet set;
        for (;;) {
            tick();
            set.clear();
            const std::size_t stop_slot = set.add(stop_fd, POLLIN);
            // Standard input is read only as fast as its waits let its
            // commands run: the rest stays in the pipe, and its writer waits.
            const bool take_input =
                read_input && twin_.queued_commands(kInputSource) < kMostQueuedInputLines;
            const std::size_t input_slot = take_input ? set.add(STDIN_FILENO, POLLIN) : 0;
            server_->prepare(set);
            transport_->prepare(set);
            log_.prepare(set);
            ::poll(set.fds().data(), set.fds().size(), timeout_ms());
            tick();
            // Looked at before anything else, so a stop leaves the other events of this round
            // unhandled.
            if (set.returned(stop_slot) & POLLIN) {
                signals.consume();
                return kRunEnded;
            }
            log_.service(set);
            server_->service(set, steady_micros());
            for (const twin::CanFrame& frame : transport_->service(set, unix_now_))
                twin_.receive_frame(frame, now_);
            if (take_input &&
                (set.returned(input_slot) & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
                // One read a round, so that a fast writer cannot keep the loop from the bus and
                // the Modbus clients. The limit on queued commands was checked before the read,
                // not line by line, so the lines of one buffer may carry the count past 10000.
                char buffer[4096];
                const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (got > 0) {
                    apply_lines(input_lines.feed(std::string_view(
                                    buffer, static_cast<std::size_t>(got))),
                                input_name, kInputSource);
                } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                    // An interrupted or empty read is simply tried again in a later round; any
                    // other failure counts as the end of input. finish() yields a last line that
                    // had no line break.
                    apply_lines(input_lines.finish(), input_name, kInputSource);
                    // Also takes the descriptor out of the poll set: a closed pipe reports POLLHUP
                    // at once every time, and the loop would spin.
                    read_input = false;  // the end of input does not end the twin
                }
            }
            // Comes after all inputs of the round, so that frames and answers they cause leave now
            // and not after another wait.
            flush_twin();
            report_bus_load();
        }
    }

    // With bus timing, the bus load every 10 s.
    void report_bus_load() {
        if (!bus_timing_ || now_ < next_load_report_)
            return;
        // Counted from now, not from the time the report was due, so a late round does not bring a
        // burst of reports: one due at 10 s but made at 10.4 s puts the next at 20.4 s.
        next_load_report_ = now_ + kLoadReportMicros;
        char text[96];
        std::snprintf(text, sizeof text, "bus load: %.1f %% of the last second at %u bit/s",
                      twin_.bus_load(now_), static_cast<unsigned>(bit_rate_));
        report(text);
    }

    // Collects what the twin did: frames to the transport and the trace,
    // waiting answers to their clients.
    void flush_twin() {
        twin::TwinOutput output = twin_.advance(now_);
        for (const twin::BusFrame& bus : output.frames) {
            // The twin's times count from the start of the run, while the trace and the transport
            // take Unix time: a frame at 1500000 is stamped 1.5 s after unix_start_.
            const std::int64_t when = unix_start_ + static_cast<std::int64_t>(bus.time);
            if (trace_)
                trace_->frame(bus.frame, when, transport_->name());
            // A frame from outside is already where it came from.
            if (bus.source != twin::FrameSource::External)
                transport_->send(bus.frame, when);
        }
        if (trace_) {
            for (const std::string& text : answers_to_trace_)
                trace_->comment(text, unix_now_);
        }
        // Emptied before the replies below are completed. complete() may take up the client's next
        // buffered request and so call request() again; an answer text added there has to stay for
        // the next call, behind the frames of its own request.
        answers_to_trace_.clear();
        for (const twin::TwinEvent& event : output.events) {
            if (trace_)
                trace_->comment(event.text, unix_start_ + static_cast<std::int64_t>(event.time));
            if (event.notice)
                log_.line(event.text);
        }
        for (const twin::CompletedReply& done : output.replies) {
            if (trace_)
                trace_->comment(answer_text(done.tag, done.reply), unix_now_);
            server_->complete(done.tag, done.reply);
        }
        for (const std::string& text : transport_->take_events())
            report(text);
        if (trace_) {
            trace_->flush();
            // The error stays set once writing has failed, so the flag keeps the message to one
            // instead of one in every round.
            if (!trace_->error().empty() && !trace_failed_) {
                trace_failed_ = true;
                report("the trace cannot be written any more: " + trace_->error());
            }
        }
    }

    // Reads both clocks one right after the other, so that now_ and unix_now_ describe the same
    // instant from here on.
    void start() {
        steady_start_ = steady_micros_now();
        unix_start_ = unix_micros_now();
        tick();
    }

    // ModbusHandler
    std::optional<ModbusReply> request(ModbusTag tag, const ModbusRequest& request) override {
        if (trace_)
            trace_->comment(request_text(tag, request), unix_now_);
        // An empty result means that the answer comes later: it then appears among the replies of
        // twin_.advance(), and flush_twin() passes it to the server under the same tag.
        std::optional<ModbusReply> reply = twin_.submit(request, tag, now_);
        // An answer given at once may still have needed frames (an SDO
        // upload from a simulated node): it goes to the trace after them.
        if (reply && trace_)
            answers_to_trace_.push_back(answer_text(tag, *reply));
        return reply;
    }
    void refused(const ModbusRequest& request, std::uint8_t exception) override {
        if (trace_) {
            // The server's tags begin at 1, so 0 marks a request that never got one because it did
            // not reach the twin.
            trace_->comment(request_text(0, request), unix_now_);
            trace_->comment(answer_text(0, ModbusReply{exception, {}}), unix_now_);
        }
    }
    void cancelled(ModbusTag tag) override { twin_.cancel(tag); }
    void client_event(const std::string& text) override { report(text); }

  private:
    void report(const std::string& text) {
        log_.line(text);
        if (trace_)
            trace_->comment(text, unix_now_);
    }

    void tick() {
        const std::int64_t elapsed = steady_micros_now() - steady_start_;
        // Neither a negative difference nor an earlier reading can move the twin's time backwards.
        now_ = std::max(now_, static_cast<twin::Micros>(std::max<std::int64_t>(elapsed, 0)));
        // Derived from the steady clock rather than read anew, so setting the system clock during
        // a run neither reorders the trace nor makes its times jump.
        unix_now_ = unix_start_ + static_cast<std::int64_t>(now_);
    }

    // Until the twin's next timer or the transport's next need, at most a
    // second (the clock is read again on every wake-up anyway).
    int timeout_ms() const {
        // In microseconds. Each deadline below is on a clock of its own and must be compared with
        // that clock: the twin's and the load report's count from the start, the transport's is
        // Unix time and the server's is the raw steady clock. From the last two, 0 means that
        // nothing is due.
        std::int64_t wait = 1'000'000;
        if (const auto deadline = twin_.next_deadline())
            wait = std::min<std::int64_t>(
                wait, static_cast<std::int64_t>(*deadline) - static_cast<std::int64_t>(now_));
        if (const std::int64_t wakeup = transport_->next_wakeup(); wakeup != 0)
            wait = std::min(wait, wakeup - unix_now_);
        if (const std::int64_t wakeup = server_->next_wakeup(); wakeup != 0)
            wait = std::min(wait, wakeup - steady_micros());
        if (bus_timing_)
            wait = std::min(wait, static_cast<std::int64_t>(next_load_report_) -
                                      static_cast<std::int64_t>(now_));
        if (wait <= 0)
            return 0;
        // Rounded up to whole milliseconds, so 1 gives 1 ms and 2500 gives 3 ms. Rounding down
        // would wake the loop before the deadline and have it poll with a timeout of 0 until the
        // rest had passed.
        return static_cast<int>((wait + 999) / 1000);
    }

    twin::Twin twin_;
    LogOutput& log_;
    std::unique_ptr<TraceFile> trace_;
    std::unique_ptr<CanTransport> transport_;
    std::unique_ptr<ModbusServer> server_;
    // Answers that request() gave at once, held until flush_twin() has traced the frames before
    // them.
    std::vector<std::string> answers_to_trace_;
    bool trace_failed_ = false;
    bool bus_timing_ = false;
    std::uint32_t bit_rate_ = 0;
    // On the scale of now_, so the first report comes 10 s into the run.
    twin::Micros next_load_report_ = kLoadReportMicros;
    std::int64_t steady_start_ = 0;
    std::int64_t unix_start_ = 0;
    // Microseconds since start(), changed only by tick(); everything handled between two ticks
    // shares one time.
    twin::Micros now_ = 0;
    std::int64_t unix_now_ = 0;
};

// Gives the text as alternative 0 or the error as alternative 1. Both are strings, so they can be
// built and told apart only by index; std::get by type would not compile.
std::variant<std::string, std::string> read_nodes_file(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      path.string() + ": " + error.message());
    // Checked before a byte is read, so that a huge file named by mistake is not pulled into
    // memory. Exactly 4 MiB is still accepted.
    if (size > kMaxNodesFile)
        return std::variant<std::string, std::string>(
            std::in_place_index<1>, path.string() + ": larger than a command list can be (" +
                                        std::to_string(kMaxNodesFile / (1024 * 1024)) + " MiB)");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed without having reached its end.
    if (!in && !in.eof())
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      path.string() + ": cannot be read");
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(text));
}

std::string describe_can(const CanChoice& can, std::uint16_t socketcand_port) {
    switch (can.kind) {
    case CanChoice::Kind::InProcess:
        return "in-process bus with simulated nodes";
    case CanChoice::Kind::Socketcand:
        return "in-process bus with simulated nodes, served by socketcand on " + can.host + ":" +
               std::to_string(socketcand_port) + " (bus can0)";
    case CanChoice::Kind::SocketCan:
        return "SocketCAN interface " + can.interface_name + ", no simulated nodes";
    }
    // Reached only by a value outside the enumeration; each enumerator returns above.
    return {};
}

}  // namespace

std::variant<CanChoice, std::string> parse_can_choice(std::string_view text) {
    CanChoice choice;
    if (text == "inprocess" || text == "in-process")
        return choice;
    // Cannot be mistaken for the "socketcan:" form below: the tenth character is "d" here and the
    // colon there. The 11 is the length of this prefix.
    if (text.starts_with("socketcand:")) {
        auto host_port = parse_host_port(text.substr(11));
        if (auto* error = std::get_if<std::string>(&host_port))
            return "--can socketcand: " + *error;
        choice.kind = CanChoice::Kind::Socketcand;
        choice.host = std::get<HostPort>(host_port).host;
        choice.port = std::get<HostPort>(host_port).port;
        return choice;
    }
    // The prefix alone, with no interface name behind it, falls through to the usage message;
    // "socketcan:vcan0" gives the name "vcan0".
    if (text.starts_with("socketcan:") && text.size() > 10) {
        choice.kind = CanChoice::Kind::SocketCan;
        choice.interface_name = std::string(text.substr(10));
        return choice;
    }
    return "--can is socketcand:HOST:PORT, socketcan:IFACE or inprocess, not '" +
           std::string(text) + "'";
}

// Errors go to err and are told apart by the result: kRunNotStarted for a refused trace path or a
// transport or server that cannot be opened, kRunFailed for a trace, node file or signal
// descriptor that fails after that. Otherwise the result is that of loop().
int run_simulation(const twin::TwinConfig& config, const SimulateOptions& options,
                   std::ostream& out, std::ostream& err) {
    // Settled before any socket is opened, as it needs nothing but the path and the project
    // directory.
    if (options.trace_file) {
        if (const std::string refusal = trace_refusal(*options.trace_file, config.project_dir);
            !refusal.empty()) {
            err << "plexor-cli simulate: --trace " << refusal << "; name a file for the log\n";
            return kRunNotStarted;
        }
    }
    LogOutput log(out);
    Simulation simulation(config, options, log);

    std::unique_ptr<CanTransport> transport;
    std::uint16_t socketcand_bound = 0;
    if (options.can.kind == CanChoice::Kind::InProcess) {
        transport = std::make_unique<InProcessBus>();
    } else {
        auto opened = options.can.kind == CanChoice::Kind::Socketcand
                          ? open_socketcand_server(options.can.host, options.can.port,
                                                   options.socketcand)
                          : open_socketcan(options.can.interface_name);
        if (auto* error = std::get_if<std::string>(&opened)) {
            err << "plexor-cli simulate: " << *error << "\n";
            return kRunNotStarted;
        }
        transport = std::move(std::get<std::unique_ptr<CanTransport>>(opened));
        // Asked for while the transport is still held here; the next step moves it into the
        // simulation.
        socketcand_bound = socketcand_port(*transport);
    }
    simulation.set_transport(std::move(transport));

    auto listened = ModbusServer::listen(options.bind, options.port, simulation, options.modbus);
    if (auto* error = std::get_if<std::string>(&listened)) {
        err << "plexor-cli simulate: Modbus TCP " << *error << "\n";
        return kRunNotStarted;
    }
    const std::uint16_t modbus_port = std::get<std::unique_ptr<ModbusServer>>(listened)->port();
    simulation.set_server(std::move(std::get<std::unique_ptr<ModbusServer>>(listened)));

    // Created only once the bus and the server are open, so that a run that fails on a port in use
    // does not touch the trace file.
    if (options.trace_file) {
        auto created = TraceFile::create(*options.trace_file, options.trace_append);
        if (auto* error = std::get_if<std::string>(&created)) {
            err << "plexor-cli simulate: the trace cannot be written: " << *error << "\n";
            return kRunFailed;
        }
        simulation.set_trace(std::move(std::get<std::unique_ptr<TraceFile>>(created)));
    }
    std::string nodes_text;
    if (options.nodes_file) {
        auto read = read_nodes_file(*options.nodes_file);
        if (read.index() == 1) {
            err << "plexor-cli simulate: --nodes " << std::get<1>(read) << "\n";
            return kRunFailed;
        }
        nodes_text = std::move(std::get<0>(read));
    }

    // Until this point Ctrl+C acts as it did when the process started. From here it is only
    // noticed by the loop, so nothing that may wait long belongs in between.
    StopSignals signals;
    if (signals.fd() < 0) {
        err << "plexor-cli simulate: no signal descriptor: " << std::strerror(errno) << "\n";
        return kRunFailed;
    }
    log.line("Modbus TCP server on " + options.bind + ":" + std::to_string(modbus_port));
    log.line("CAN: " + describe_can(options.can, socketcand_bound));
    if (options.trace_file)
        log.line("Trace: " + options.trace_file->string() +
                 (options.trace_append ? " (appended to)" : ""));
    log.line(std::string(options.read_standard_input ? "Commands are read from standard input. "
                                                     : "") +
             "Ctrl+C ends the twin.");

    simulation.start();
    if (options.nodes_file) {
        CommandLines lines;
        auto parsed = lines.feed(nodes_text);
        // Needed for a file whose last line has no line break; feed() alone would keep that line
        // pending.
        auto last = lines.finish();
        parsed.insert(parsed.end(), last.begin(), last.end());
        // Source 0 keeps these commands apart from those of standard input, whose queue limit is
        // asked for by source 1.
        simulation.apply_lines(parsed, options.nodes_file->string(), 0);
    }
    // The loop flushes only after its first poll, so without this call the frames of the node file
    // could wait up to a second.
    simulation.flush_twin();
    const int code = simulation.loop(signals, options.read_standard_input);
    // Said if the reader takes it now; the end does not wait for a reader.
    log.line("The twin has ended.");
    log.flush();
    return code;
}

}  // namespace plexor::twin_io
