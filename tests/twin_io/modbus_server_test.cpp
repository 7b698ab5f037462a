/*
 * Runs a real ModbusServer on a loopback port and checks what its clients see. ServerLoop drives
 * the server on its own thread; the server passes requests to FakeHandler, which answers at once
 * or leaves the answer to be given later through ServerLoop::complete. Well-behaved clients use
 * libmodbus, while RawClient sends hand-written bytes for broken, slow or flooding traffic. The
 * handler's state is shared between the loop thread and the test, so it is read under the
 * handler's mutex once requests are flowing.
 */
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "twin_io/modbus_server.h"
#include "twin_io/tcp_socket.h"
#include "twin_io/loopback.h"

namespace plexor::twin_io {
namespace {

using test::RawClient;

// Answers from a register map; address 500 waits for the test; 999 is
// refused with exception 02.
class FakeHandler final : public ModbusHandler {
  public:
    // Runs on the loop thread. Each request is recorded before it is judged, so refused ones
    // appear in `requests` too. Returning nullopt leaves the client waiting until the stored tag
    // is completed.
    std::optional<ModbusReply> request(ModbusTag tag, const ModbusRequest& request) override {
        std::lock_guard lock(mutex);
        requests.push_back(request);
        if (request.function != 3 && request.function != 4 && request.function != 6 &&
            request.function != 16)
            return ModbusReply{MODBUS_EXCEPTION_ILLEGAL_FUNCTION, {}};
        if (request.address == 999)
            return ModbusReply{MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, {}};
        if (request.address == 500) {
            waiting = tag;
            return std::nullopt;
        }
        // A first field of 0 marks a normal answer. Registers never written read as 0, because the
        // map creates them on first access. A write needs `values` to hold `count` entries.
        ModbusReply reply;
        for (std::uint16_t i = 0; i < request.count; ++i) {
            const auto at = static_cast<std::uint16_t>(request.address + i);
            if (request.function == 6 || request.function == 16)
                registers[at] = request.values[i];
            else
                reply.registers.push_back(registers[at]);
        }
        return reply;
    }

    std::mutex mutex;
    std::vector<ModbusRequest> requests;
    std::map<std::uint16_t, std::uint16_t> registers;
    // The tag of the latest request to address 500; it is not cleared once that request has been
    // answered.
    std::optional<ModbusTag> waiting;
};

// The server's poll loop on a thread of its own, as plexor-cli runs it.
class ServerLoop {
  public:
    // Port 0 lets the system choose a free port, which port() then tells the clients. If listening
    // fails, std::get throws here instead of leaving a loop without a server.
    explicit ServerLoop(FakeHandler& handler, ModbusLimits limits = {}) {
        auto listened = ModbusServer::listen("127.0.0.1", 0, handler, limits);
        server_ = std::move(std::get<std::unique_ptr<ModbusServer>>(listened));
        thread_ = std::thread([this] {
            while (!stop_) {
                // The set is rebuilt each round, as connections come and go. The 10 ms poll limit
                // bounds how long a queued task or a stop request waits when no socket stirs.
                PollSet set;
                server_->prepare(set);
                ::poll(set.fds().data(), set.fds().size(), 10);
                server_->service(set, steady_micros());
                std::vector<std::function<void()>> tasks;
                {
                    // Tasks are swapped out under the lock and run after it is released. A test
                    // may therefore call complete() while holding the handler's mutex without the
                    // two locks waiting for each other.
                    std::lock_guard lock(mutex_);
                    tasks.swap(tasks_);
                }
                for (auto& task : tasks)
                    task();
            }
        });
    }
    // The thread uses the server and the task list, so it must have ended before those members are
    // destroyed. Destroying a std::thread that is still joinable would also end the program.
    ~ServerLoop() {
        stop_ = true;
        thread_.join();
    }
    std::uint16_t port() const { return server_->port(); }
    // Only queues the answer. The server is touched by the loop thread alone once that has
    // started, so the call to ModbusServer::complete has to happen there.
    void complete(ModbusTag tag, ModbusReply reply) {
        std::lock_guard lock(mutex_);
        tasks_.push_back([this, tag, reply] { server_->complete(tag, reply); });
    }

  private:
    std::unique_ptr<ModbusServer> server_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::thread thread_;
};

struct ModbusClient {
    explicit ModbusClient(std::uint16_t port, std::uint32_t timeout_micros = 3'000'000)
        : ctx(modbus_new_tcp("127.0.0.1", port)) {
        // libmodbus takes seconds and microseconds apart, with the latter below one million:
        // 3'000'000 becomes 3 and 0, and 300'000 becomes 0 and 300'000.
        modbus_set_response_timeout(ctx, timeout_micros / 1'000'000, timeout_micros % 1'000'000);
        connected = modbus_connect(ctx) == 0;
    }
    ~ModbusClient() {
        modbus_close(ctx);
        modbus_free(ctx);
    }
    modbus_t* ctx;
    bool connected = false;
};

// An MBAP header and PDU, written out byte by byte.
std::string frame(std::initializer_list<int> bytes) {
    std::string text;
    for (const int byte : bytes)
        text += static_cast<char>(byte);
    return text;
}

TEST(ModbusServer, ReadsWritesAndExceptionsReachTheClient) {
    FakeHandler handler;
    // Set before the loop starts, so no lock is needed yet.
    handler.registers[10] = 0x1234;
    ServerLoop loop(handler);
    ModbusClient client(loop.port());
    ASSERT_TRUE(client.connected);

    std::uint16_t read[2] = {};
    ASSERT_EQ(modbus_read_registers(client.ctx, 10, 2, read), 2);
    EXPECT_EQ(read[0], 0x1234);
    ASSERT_EQ(modbus_write_register(client.ctx, 11, 0xBEEF), 1);
    const std::uint16_t values[] = {7, 8, 9};
    ASSERT_EQ(modbus_write_registers(client.ctx, 20, 3, values), 3);
    // Reads registers 10 and 11 back with function 4. The fake keeps one map for both kinds of
    // register, so the second value is the 0xBEEF written above.
    ASSERT_EQ(modbus_read_input_registers(client.ctx, 10, 2, read), 2);
    EXPECT_EQ(read[1], 0xBEEF);

    EXPECT_EQ(modbus_read_registers(client.ctx, 999, 1, read), -1);
    EXPECT_EQ(errno, EMBXILADD);
    std::uint8_t bits[8];
    // Reading bits is function 1, which the fake does not know, so it comes back as an illegal
    // function.
    EXPECT_EQ(modbus_read_bits(client.ctx, 0, 8, bits), -1);
    EXPECT_EQ(errno, EMBXILFUN);

    std::lock_guard lock(handler.mutex);
    ASSERT_GE(handler.requests.size(), 3u);
    // The third request is the multiple write, after one read and one single write. Its three
    // values land in registers 20 to 22.
    EXPECT_EQ(handler.requests[2].function, 16);
    EXPECT_EQ(handler.requests[2].address, 20);
    EXPECT_EQ(handler.requests[2].values, (std::vector<std::uint16_t>{7, 8, 9}));
    EXPECT_EQ(handler.registers[22], 9);
}

TEST(ModbusServer, AWaitingAnswerHoldsOnlyItsOwnClient) {
    FakeHandler handler;
    handler.registers[1] = 42;
    ServerLoop loop(handler);
    ModbusClient slow(loop.port());
    ModbusClient quick(loop.port());
    ASSERT_TRUE(slow.connected && quick.connected);

    std::uint16_t slow_value = 0;
    std::thread waiting([&] { modbus_read_registers(slow.ctx, 500, 1, &slow_value); });
    // Waits up to 300 times 10 ms for the slow read to reach the handler. Without this the quick
    // read could run before anything was being held up, and would prove nothing.
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard lock(handler.mutex);
            if (handler.waiting)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::uint16_t quick_value = 0;
    EXPECT_EQ(modbus_read_registers(quick.ctx, 1, 1, &quick_value), 1);
    EXPECT_EQ(quick_value, 42);

    std::optional<ModbusTag> tag;
    {
        std::lock_guard lock(handler.mutex);
        tag = handler.waiting;
    }
    ASSERT_TRUE(tag);
    loop.complete(*tag, ModbusReply{0, {0xCAFE}});
    // The join comes before the check because the other thread writes slow_value.
    waiting.join();
    EXPECT_EQ(slow_value, 0xCAFE);
}

TEST(ModbusServer, AWaitingAnswerCanBeAnException) {
    FakeHandler handler;
    ServerLoop loop(handler);
    ModbusClient client(loop.port());
    std::atomic<int> result{0};
    std::atomic<int> error{0};
    std::thread waiting([&] {
        std::uint16_t value = 0;
        result = modbus_read_registers(client.ctx, 500, 1, &value);
        // errno belongs to each thread, so it has to be copied out in the thread that made the
        // call.
        error = errno;
    });
    for (int i = 0; i < 300; ++i) {
        {
            std::lock_guard lock(handler.mutex);
            if (handler.waiting) {
                // 0x0B is the Modbus code for a gateway target that did not respond, which
                // libmodbus reports as EMBXGTAR.
                loop.complete(*handler.waiting, ModbusReply{0x0B, {}});
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    waiting.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, EMBXGTAR);
}

// Frames no client should send: each is answered or its connection closed,
// and a well-behaved client is served all along.
TEST(ModbusServer, MalformedFramesAreAnsweredOrClosedAndOthersServed) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"read of 0 registers", frame({0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 0})},
        {"read of 126 registers", frame({0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 126})},
        {"read past register 65535", frame({0, 1, 0, 0, 0, 6, 1, 3, 0xFF, 0xFF, 0, 2})},
        {"write whose byte count disagrees", frame({0, 1, 0, 0, 0, 9, 1, 16, 0, 0, 0, 2, 2, 0, 1})},
        {"unknown function", frame({0, 1, 0, 0, 0, 2, 1, 0x55})},
        {"header only, then silence", frame({0, 1, 0, 0, 0, 6, 1})},
        {"text", std::string("GET / HTTP/1.0\r\n\r\n")},
    };
    FakeHandler handler;
    handler.registers[3] = 3;
    ServerLoop loop(handler);
    ModbusClient good(loop.port());
    ASSERT_TRUE(good.connected);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient bad(loop.port());
        ASSERT_TRUE(bad.connected());
        bad.send(c.bytes);
        // An exception answer is 9 bytes: 7 of header, the function code with its top bit set, and
        // the exception code. No answer is accepted too, since the server may close the connection
        // or, after a bare header, still be waiting for the rest.
        const std::string answer = bad.receive(9, std::chrono::milliseconds(500));
        if (!answer.empty()) {
            ASSERT_GE(answer.size(), 9u);
            EXPECT_TRUE(static_cast<std::uint8_t>(answer[7]) & 0x80) << "an exception answer";
        }
        // The good client stays connected through all cases, so one bad frame that upset the loop
        // would show up here.
        std::uint16_t value = 0;
        EXPECT_EQ(modbus_read_registers(good.ctx, 3, 1, &value), 1);
        EXPECT_EQ(value, 3);
    }
}

// A client that sends requests without reading the answers fills its socket;
// it is closed rather than stalling the loop, and the others are served.
TEST(ModbusServer, AFloodIsClosedAndOthersServed) {
    FakeHandler handler;
    ServerLoop loop(handler);
    ModbusClient good(loop.port());
    RawClient flood(loop.port());
    ASSERT_TRUE(flood.connected());
    // Reading 125 registers makes each 12-byte request draw an answer of 7 + 2 + 250 = 259 bytes,
    // so unread answers pile up far faster than requests.
    const std::string request = frame({0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 125});
    std::string burst;
    for (int i = 0; i < 256; ++i)
        burst += request;
    // 256 KiB of answers per 3 KiB burst: the server's side fills long before
    // 64 MiB of requests have gone.
    for (int i = 0; i < 20000; ++i) {
        const long sent = flood.try_send(burst);
        if (sent < 0)
            break;
        if (sent == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Reading on the good connection during the flood, not just after it, is what would reveal
        // a stalled loop.
        if (i % 50 == 0) {
            std::uint16_t value = 0;
            ASSERT_EQ(modbus_read_registers(good.ctx, 0, 1, &value), 1);
        }
    }
    EXPECT_TRUE(flood.closed_by_server());
    std::uint16_t value = 0;
    EXPECT_EQ(modbus_read_registers(good.ctx, 0, 1, &value), 1);
}

// A read of `count` registers from `address`, transaction `transaction`.
std::string read_request(int transaction, int address = 0, int count = 1) {
    return frame({transaction >> 8, transaction & 0xFF, 0, 0, 0, 6, 1, 3, address >> 8,
                  address & 0xFF, count >> 8, count & 0xFF});
}

// The casts keep bytes of 0x80 and above from turning negative where char is signed.
int transaction_of(const std::string& answer) {
    return (static_cast<std::uint8_t>(answer[0]) << 8) | static_cast<std::uint8_t>(answer[1]);
}

// Requests are taken by their MBAP length whatever their function code or
// size: each gets one answer, for its own transaction, and the read behind it
// on the same connection is answered too.
TEST(ModbusServer, EveryRequestIsFramedByItsLengthAndTheNextOneIsAnswered) {
    struct Case {
        const char* what;
        std::string bytes;
        int function;   // of the answer
        int exception;  // 0: a normal answer
    };
    // The length 255 is unit, function, address, count and byte count, 7 bytes in all, plus 248
    // bytes for 124 registers. In the longest frame, unit and function are already written, so
    // 65535 - 2 bytes follow.
    std::string write_124 = frame({0, 1, 0, 0, 0, 255, 1, 16, 0, 0, 0, 124, 248});
    write_124 += std::string(248, '\x01');
    std::string longest = frame({0, 1, 0, 0, 0xFF, 0xFF, 1, 3});
    longest += std::string(65535 - 2, '\x00');
    // Exception 3 is never given by the fake handler, so the cases expecting it show the server
    // itself refusing a malformed request. Functions the fake does not know end in exception 1.
    const Case cases[] = {
        {"device identification (43/14)", frame({0, 1, 0, 0, 0, 5, 1, 0x2B, 0x0E, 1, 0}), 0x2B,
         1},
        {"diagnostics with data (8)", frame({0, 1, 0, 0, 0, 6, 1, 8, 0, 0, 0x12, 0x34}), 8, 1},
        {"file record read (20)", frame({0, 1, 0, 0, 0, 10, 1, 20, 7, 6, 0, 1, 0, 0, 0, 1}), 20,
         1},
        {"FIFO queue read (24)", frame({0, 1, 0, 0, 0, 4, 1, 24, 0, 0}), 24, 1},
        {"function code only (length 2)", frame({0, 1, 0, 0, 0, 2, 1, 3}), 3, 3},
        {"read of 126 registers", read_request(1, 0, 126), 3, 3},
        {"read with a byte too many", frame({0, 1, 0, 0, 0, 7, 1, 3, 0, 0, 0, 1, 9}), 3, 3},
        {"write whose byte count disagrees", frame({0, 1, 0, 0, 0, 9, 1, 16, 0, 0, 0, 2, 2, 0, 1}),
         16, 3},
        {"write of 124 registers (longer than the protocol allows)", write_124, 16, 3},
        {"length 65535", longest, 3, 3},
        {"a good read", read_request(1, 3, 1), 3, 0},
    };
    FakeHandler handler;
    handler.registers[3] = 3;
    ServerLoop loop(handler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(loop.port());
        ASSERT_TRUE(client.connected());
        // Both requests go out in one send, so the second is found only if the server skips
        // exactly the first one's length.
        ASSERT_TRUE(client.send(c.bytes + read_request(2, 3, 1)));
        // An exception answer takes 9 bytes; a normal one for a single register takes 11: 7 of
        // header, function, byte count and two of data.
        const std::size_t first = c.exception != 0 ? 9u : 11u;
        const std::string answers = client.receive(first + 11);
        ASSERT_EQ(answers.size(), first + 11) << "both answers, nothing else";
        EXPECT_EQ(transaction_of(answers), 1);
        EXPECT_EQ(static_cast<std::uint8_t>(answers[7]),
                  c.exception != 0 ? (c.function | 0x80) : c.function);
        if (c.exception != 0) {
            EXPECT_EQ(answers[8], c.exception);
        }
        const std::string second = answers.substr(first);
        EXPECT_EQ(transaction_of(second), 2);
        // Past the header stand function 3, a byte count of 2 and the value 3, high byte first.
        EXPECT_EQ(second.substr(7), frame({3, 2, 0, 3}));
        // A short further wait makes sure that no third answer follows, as it would if leftover
        // bytes were taken for a request.
        EXPECT_EQ(client.receive(1, std::chrono::milliseconds(50)), "");
    }
}

// A protocol identifier other than 0 or a length that cannot hold a unit and
// a function code: no Modbus TCP client sends that, so nothing is answered.
TEST(ModbusServer, AForeignHeaderClosesTheConnectionUnanswered) {
    // The first frame has protocol identifier 1; the others have lengths 0 and 1, where unit and
    // function code alone need 2.
    const std::string cases[] = {
        frame({0, 1, 0, 1, 0, 6, 1, 3, 0, 0, 0, 1}),
        frame({0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1}),
        frame({0, 1, 0, 0, 0, 1, 1, 3, 0, 0, 0, 1}),
    };
    FakeHandler handler;
    ServerLoop loop(handler);
    for (const std::string& bytes : cases) {
        RawClient client(loop.port());
        ASSERT_TRUE(client.send(bytes));
        EXPECT_EQ(client.receive(1, std::chrono::milliseconds(500)), "");
        EXPECT_TRUE(client.closed_by_server());
    }
}

// Clients that send their requests a byte at a time, each pausing inside the
// header, hold nobody else: a good client's every read is answered well
// within its 300 ms, and the slow ones are answered in the end too.
TEST(ModbusServer, ClientsThatTrickleStallNobody) {
    FakeHandler handler;
    handler.registers[3] = 3;
    ServerLoop loop(handler);
    ModbusClient good(loop.port(), 300'000);
    ASSERT_TRUE(good.connected);
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 5; ++i)
        slow.push_back(std::make_unique<RawClient>(loop.port()));
    std::atomic<bool> reading{true};
    std::thread trickle([&] {
        const std::string request = read_request(7, 3, 1);
        // Twelve bytes at 40 ms apiece take about half a second, so the slow requests stay
        // unfinished for most of the 600 ms in which the good client reads.
        for (std::size_t at = 0; at < request.size(); ++at) {
            for (auto& client : slow)
                client->send(request.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        while (reading)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    int reads = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < until) {
        std::uint16_t value = 0;
        ASSERT_EQ(modbus_read_registers(good.ctx, 3, 1, &value), 1) << modbus_strerror(errno);
        ++reads;
    }
    // The flag must be cleared before the join, since the trickling thread loops until it sees it.
    reading = false;
    trickle.join();
    EXPECT_GT(reads, 10);
    for (auto& client : slow)
        EXPECT_EQ(transaction_of(client->receive(11)), 7);
}

// A request still not whole when its time is up closes that connection,
// however steadily its bytes come.
TEST(ModbusServer, ARequestNotCompleteInTimeClosesItsConnection) {
    FakeHandler handler;
    ModbusLimits limits;
    limits.request_timeout_micros = 300'000;
    ServerLoop loop(handler, limits);
    RawClient slow(loop.port());
    const std::string request = read_request(1);
    bool closed = false;
    for (std::size_t at = 0; at < request.size() && !closed; ++at) {
        closed = slow.try_send(request.substr(at, 1)) < 0;
        // closed_by_server waits in slices of 100 ms, so a byte goes out roughly every 100 ms. All
        // twelve would need over a second, far beyond the 300 ms limit, though no single pause is
        // that long.
        closed = closed || slow.closed_by_server(std::chrono::milliseconds(60));
    }
    EXPECT_TRUE(closed || slow.closed_by_server(std::chrono::seconds(1)));
}

TEST(ModbusServer, IdleClientsAreClosedAndAFullServerMakesRoomWithTheLongestIdle) {
    FakeHandler handler;
    ModbusLimits limits;
    limits.max_clients = 3;
    // With an idle timeout of 0, clients are not closed merely for being quiet; the later reads by
    // `first` and `third` rely on that.
    limits.idle_timeout_micros = 0;
    {
        ServerLoop loop(handler, limits);
        ModbusClient first(loop.port());
        ModbusClient second(loop.port());
        ModbusClient third(loop.port());
        std::uint16_t value = 0;
        // Not the first to connect but the first to fall silent is idle longest.
        ASSERT_EQ(modbus_read_registers(second.ctx, 0, 1, &value), 1);
        ASSERT_EQ(modbus_read_registers(third.ctx, 0, 1, &value), 1);
        ASSERT_EQ(modbus_read_registers(first.ctx, 0, 1, &value), 1);
        // All three places are taken, so the fourth client pushes out `second`, whose last request
        // is the oldest.
        ModbusClient fourth(loop.port());
        ASSERT_TRUE(fourth.connected);
        EXPECT_EQ(modbus_read_registers(fourth.ctx, 0, 1, &value), 1);
        EXPECT_EQ(modbus_read_registers(second.ctx, 0, 1, &value), -1) << "made room";
        EXPECT_EQ(modbus_read_registers(third.ctx, 0, 1, &value), 1);
        EXPECT_EQ(modbus_read_registers(first.ctx, 0, 1, &value), 1);
    }
    limits.max_clients = 64;
    limits.idle_timeout_micros = 300'000;
    ServerLoop loop(handler, limits);
    RawClient idle(loop.port());
    ModbusClient active(loop.port());
    // The active client asks every 50 ms, well inside the 300 ms limit, while the idle one sends
    // nothing for 700 ms. By the end it should already be closed, hence the short final wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) {
        std::uint16_t value = 0;
        ASSERT_EQ(modbus_read_registers(active.ctx, 0, 1, &value), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(idle.closed_by_server(std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace plexor::twin_io
