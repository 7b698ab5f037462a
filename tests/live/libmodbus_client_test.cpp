// The libmodbus client against plexor-cli simulate, run as its own process
// on a free loopback port.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "live/libmodbus_client.h"
#include "live/poll_runner.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/twin_process.h"


namespace plexor::live {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LibmodbusAgainstTheTwin : public ::testing::Test {
  protected:
    void SetUp() override {
        // The project has to be complete on disk before the twin is started on it.
        fs::create_directories(project / "bin");
        for (const auto& [file, text] : check::testing::clean_documents())
            test_support::write_file(project / file, text);
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // number chosen is then asked from the process.
        twin.emplace(PLEXOR_CLI_PATH, std::vector<std::string>{project.string(), "--port", "0"},
                     folder / "stderr.txt");
        const std::optional<std::uint16_t> port = twin->modbus_port();
        // Without a port there is nothing to connect to; a fatal failure in SetUp skips the test
        // body, and the twin's error output tells why.
        ASSERT_TRUE(port) << test_support::read_file(folder / "stderr.txt");
        address.port = *port;
    }

    // Members are destroyed in reverse order, so the twin goes before the folder that holds its
    // project and its error output.
    test_support::TempFolder folder;
    fs::path project = folder / "Plant";
    // Optional because the process can be started only after SetUp has written the project.
    std::optional<test_support::TwinProcess> twin;
    ClientAddress address;
};

// The configuration's SDO server register 20 with functions 6 and 3, its
// transmit PDO registers 50 and 51 with function 16, a register it does not
// use, and the state register.
TEST_F(LibmodbusAgainstTheTwin, ReadsWritesAndReportsTheExceptionsOfARealServer) {
    const std::unique_ptr<ModbusClient> client = make_libmodbus_client(address);
    ASSERT_TRUE(client->connect().ok()) << address.port;

    EXPECT_TRUE(client->write_register(20, 0x1234).ok());
    ClientResult read = client->read_registers(20, 1);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(read.values, std::vector<std::uint16_t>{0x1234});

    // Two registers in one request; reading them back together shows that the order of the values
    // is kept.
    const std::uint16_t pdo[] = {0xBEEF, 7};
    EXPECT_TRUE(client->write_registers(50, pdo).ok());
    read = client->read_registers(50, 2);
    ASSERT_TRUE(read.ok()) << read.reason;
    EXPECT_EQ(read.values, (std::vector<std::uint16_t>{0xBEEF, 7}));

    read = client->read_registers(1000, 1);
    EXPECT_EQ(read.outcome, Outcome::Exception);
    // Modbus exception code 2 is an illegal data address.
    EXPECT_EQ(read.exception, 2) << read.reason;
    // The connection stays usable after an exception.
    EXPECT_TRUE(client->read_registers(1, 3).ok());

    client->close();
    // A closed client reports the lost connection and does not connect again by itself.
    EXPECT_EQ(client->read_registers(1, 1).outcome, Outcome::Disconnected);
}

TEST_F(LibmodbusAgainstTheTwin, TheRunnerPollsTheHeaderAndWritesThroughLibmodbus) {
    PollInput input;
    input.registers = {{20, true, true}, {50, true, true}, {51, true, true}};
    // The header registers are polled along with the listed ones; the state checked at the end
    // comes from register 1.
    input.header = {1, 2, 3};
    PollSettings settings;
    settings.period = 50ms;
    // The runner takes ownership of the client and connects it itself, so connect() is not called
    // here.
    PollRunner runner(make_libmodbus_client(address), input, settings);

    // A limit for slow machines, not a fixed wait: the loop ends as soon as all three results are
    // in.
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Still 0 while no write has been sent. The check for 0 below keeps a later Connected update
    // from sending it again.
    WriteTag tag = 0;
    bool written = false;
    std::optional<std::uint16_t> value_50;
    std::optional<std::uint16_t> state;
    // The results may arrive in any order, and register 50 may first be polled with its old value.
    // An empty optional is unequal to 42, so no separate test for a value is needed.
    while (std::chrono::steady_clock::now() < until && !(written && value_50 == 42 && state)) {
        runner.wait_for_update(100ms);
        for (const PollUpdate& update : runner.take_updates()) {
            if (update.link && update.link->state == LinkState::Connected && tag == 0)
                tag = runner.write({50, {42}});
            // Results with another tag are passed over, and once set, written stays true.
            for (const WriteResult& write : update.writes)
                written = written || (write.tag == tag && write.outcome == Outcome::Ok);
            for (const RegisterUpdate& row : update.registers) {
                if (row.address == 50 && row.state.status == RegisterStatus::Ok)
                    value_50 = row.state.value;
                if (row.address == 1 && row.state.status == RegisterStatus::Ok)
                    state = row.state.value;
            }
        }
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(value_50, 42);
    // The gateway's NMT state: pre-operational, operational or stopped.
    ASSERT_TRUE(state);
    // In CANopen 4 is stopped, 5 operational and 127 pre-operational; 0, the value of the boot-up
    // message, is accepted as well.
    EXPECT_TRUE(*state == 4 || *state == 5 || *state == 127 || *state == 0) << *state;
}

// A listening socket on a free loopback port that the test drives by hand.
class HandServer {
  public:
    HandServer() {
        // Close-on-exec keeps the socket out of child processes, where a copy would hold it open
        // after this side has closed it.
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed, so the port is 0 and bind() picks a free one.
        sockaddr_in bound{};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
        // The kernel completes connections for a listening socket before they are accepted. A
        // client's connect() thus succeeds first and accept() can follow in the same thread.
        EXPECT_EQ(::listen(socket_, 4), 0);
        socklen_t length = sizeof bound;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&bound), &length);
        // The port is in network byte order and has to be turned round before it can be used as a
        // number.
        port = ntohs(bound.sin_port);
    }
    ~HandServer() {
        // The value is -1 when no client was accepted or when close_client() has already closed
        // it.
        if (client_ >= 0)
            ::close(client_);
        ::close(socket_);
    }
    // The object owns its descriptors; a copy would close them a second time.
    HandServer(const HandServer&) = delete;
    HandServer& operator=(const HandServer&) = delete;

    // Blocks until a client is waiting, so call it after the client's connect(). One client is
    // held at a time.
    void accept() { client_ = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC); }
    void close_client() {
        ::close(client_);
        // Keeps the destructor from closing the same number again, which may by then belong to
        // another descriptor.
        client_ = -1;
    }

    std::uint16_t port = 0;

  private:
    int socket_ = -1;
    int client_ = -1;
};

TEST(LibmodbusClient, ASilentServerTimesOutAndAClosedConnectionIsDisconnected) {
    HandServer server;
    ClientAddress address;
    address.port = server.port;
    // Short, because the test sits through this timeout for each unanswered request.
    address.response_timeout = 100ms;
    const std::unique_ptr<ModbusClient> client = make_libmodbus_client(address);
    ASSERT_TRUE(client->connect().ok());
    // The server's end must be held to be closed later. Nothing is ever sent on it, which makes
    // the server silent.
    server.accept();

    const ClientResult silent = client->read_registers(0, 1);
    EXPECT_EQ(silent.outcome, Outcome::TimedOut) << silent.reason;
    // A timeout does not count as a lost connection: the next request is tried and times out in
    // its turn.
    EXPECT_EQ(client->write_register(0, 1).outcome, Outcome::TimedOut);

    server.close_client();
    const ClientResult lost = client->read_registers(0, 1);
    EXPECT_EQ(lost.outcome, Outcome::Disconnected) << lost.reason;
    // The loss is lasting: a further request gives the same outcome and not another timeout.
    EXPECT_EQ(client->read_registers(0, 1).outcome, Outcome::Disconnected);
}

TEST(LibmodbusClient, AClosedPortIsDisconnectedWithTheReason) {
    // A port the system just gave out, closed again: nobody listens on it.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound to get a port number, but without listen(), so no connection can be made to it.
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
    socklen_t length = sizeof bound;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
    ::close(socket);
    ClientAddress address;
    address.port = ntohs(bound.sin_port);
    const std::unique_ptr<ModbusClient> client = make_libmodbus_client(address);
    const ClientResult result = client->connect();
    EXPECT_EQ(result.outcome, Outcome::Disconnected);
    // The wording comes from the system and may differ, so the test asks only that there is some.
    EXPECT_FALSE(result.reason.empty());
}

}  // namespace
}  // namespace plexor::live
