// plexor-cli simulate run as a real process, with real clients on loopback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "check/check_fixture.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/twin_process.h"


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// plexor-cli simulate on its own process.
class Twin : public plexor::test_support::TwinProcess {
  public:
    Twin(const std::vector<std::string>& arguments, const fs::path& err_file, int input = -1)
        : TwinProcess(PLEXOR_CLI_PATH, arguments, err_file, input) {}
};

class SimulateCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(project / "bin");
        for (const auto& [file, text] : plexor::check::testing::clean_documents())
            plexor::test_support::write_file(project / file, text);
    }

    std::string err() const { return plexor::test_support::read_file(folder / "stderr.txt"); }

    plexor::test_support::TempFolder folder;
    fs::path project = folder / "Plant";
};

// A python3 that has the modules of the session, or the reason there is none.
int run_python(const std::vector<std::string>& arguments) {
    std::string command = std::string("'") + PLEXOR_PYTHON + "' '" + PLEXOR_SIMULATE_CLIENT + "'";
    for (const std::string& arg : arguments)
        command += " '" + arg + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SimulateCommand, PymodbusAndPythonCanDriveTheTwinAndSigtermEndsIt) {
    plexor::test_support::write_file(folder / "nodes.txt", "# node 2's object\nset 2 2000:01 4660\n");
    const fs::path trace = folder / "trace.log";
    Twin twin({project.string(), "--port", "0", "--can", "socketcand:127.0.0.1:0", "--nodes",
               (folder / "nodes.txt").string(), "--trace", trace.string()},
              folder / "stderr.txt");
    const auto modbus_port = twin.wait_for_line(std::regex(R"(Modbus TCP server on 127\.0\.0\.1:(\d+))"));
    const auto can_port = twin.wait_for_line(std::regex(R"(socketcand on 127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(modbus_port && can_port) << err();

    const int session = run_python({"session", *modbus_port, *can_port});
    if (session == 77)
        GTEST_SKIP() << "python3 lacks pymodbus or python-can (scripts/setup.sh installs them)";
    EXPECT_EQ(session, 0);

    EXPECT_EQ(twin.end_with(SIGTERM), 0) << err();
    EXPECT_EQ(run_python({"trace", trace.string()}), 0);
    const std::string text = plexor::test_support::read_file(trace);
    EXPECT_NE(text.find("# ("), std::string::npos) << "Modbus traffic as comments";
    EXPECT_NE(text.find(" modbus request "), std::string::npos);
    // can-utils reads the same file, comment lines included.
    if (std::system("command -v log2asc >/dev/null 2>&1") == 0) {
        const std::string command = "log2asc -I '" + trace.string() + "' can0 >'" +
                                    (folder / "trace.asc").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_NE(plexor::test_support::read_file(folder / "trace.asc").find("201"),
                  std::string::npos);
    }
}

// A connection to 127.0.0.1:`port`, -1 when none.
int connect_to(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A read of register 0 on a new connection: whether any answer came in 3 s.
bool answers_a_read(int port) {
    const int fd = connect_to(port);
    if (fd < 0)
        return false;
    const unsigned char request[] = {0, 1, 0, 0, 0, 6, 1, 3, 0, 0, 0, 1};
    bool answered = ::send(fd, request, sizeof request, MSG_NOSIGNAL) == sizeof request;
    pollfd p{fd, POLLIN, 0};
    char answer[64];
    answered = answered && ::poll(&p, 1, 3000) > 0 && ::recv(fd, answer, sizeof answer, 0) >= 9;
    ::close(fd);
    return answered;
}

// Nobody reads the twin's standard output for a while: it serves on, drops
// log lines rather than wait, says so once read again, and SIGTERM ends it.
TEST_F(SimulateCommand, AnUnreadStandardOutputNeverHoldsTheTwin) {
    Twin twin({project.string(), "--port", "0"}, folder / "stderr.txt");
    const auto port = twin.wait_for_line(std::regex(R"(Modbus TCP server on 127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(port) << err();
    // Two lines of about 50 bytes for each: far more than a pipe holds.
    for (int i = 0; i < 3000; ++i) {
        const int fd = connect_to(std::stoi(*port));
        ASSERT_GE(fd, 0) << "connection " << i;
        ::close(fd);
    }
    EXPECT_TRUE(answers_a_read(std::stoi(*port)));
    EXPECT_TRUE(twin.wait_for_line(std::regex(R"(\d+ line\(s\) of the log dropped)")));
    EXPECT_EQ(twin.end_with(SIGTERM), 0);
}

// A trace that names no file for a log is refused before anything is
// written; an existing trace is replaced whole at the start, or added to.
TEST_F(SimulateCommand, TheTraceIsRefusedWhereItWouldHarmAndReplacedOrAppendedElsewhere) {
    const std::string sdo_before = plexor::test_support::read_file(project / "sdo.xml");
    const fs::path fifo = folder / "trace.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path trace;
        const char* reason;
    };
    const Case cases[] = {
        {project / "sdo.xml", "is the configuration's sdo.xml"},
        {project / "." / "NodeGuard.xml", "is the configuration's NodeGuard.xml"},
        {folder.path(), "is a folder"},
        {fifo, "is a fifo"},
        {"/dev/null", "is a device"},
    };
    for (const Case& c : cases) {
        Twin twin({project.string(), "--port", "0", "--trace", c.trace.string()},
                  folder / "stderr.txt");
        EXPECT_EQ(twin.wait_exit(), 2) << c.reason;
        EXPECT_NE(err().find(c.reason), std::string::npos) << err();
    }
    EXPECT_EQ(plexor::test_support::read_file(project / "sdo.xml"), sdo_before);

    const fs::path trace = folder / "trace.log";
    const fs::path kept = folder / "kept.log";
    plexor::test_support::write_file(trace, "earlier run\n");
    fs::create_hard_link(trace, kept);
    for (const bool append : {false, true}) {
        std::vector<std::string> arguments = {project.string(), "--port", "0", "--trace",
                                              trace.string()};
        if (append)
            arguments.push_back("--trace-append");
        Twin twin(arguments, folder / "stderr.txt");
        ASSERT_TRUE(twin.wait_for_line(std::regex("Ctrl\\+C ends the twin"))) << err();
        EXPECT_EQ(twin.end_with(SIGTERM), 0);
        const std::string text = plexor::test_support::read_file(trace);
        EXPECT_EQ(text.starts_with("earlier run\n"), append) << text;
        EXPECT_NE(text.find(" can0 "), std::string::npos) << text;
        if (!append)
            plexor::test_support::write_file(trace, "earlier run\n");
    }
    // The old file itself was never written: a second name of it keeps it.
    EXPECT_EQ(plexor::test_support::read_file(kept), "earlier run\n");
}

// Node 2 played through python-can takes over from the simulated node 2,
// which would answer 0 first; the twin says so on standard output.
TEST_F(SimulateCommand, ANodePlayedThroughSocketcandTakesOver) {
    Twin twin({project.string(), "--port", "0", "--can", "socketcand:127.0.0.1:0"},
              folder / "stderr.txt");
    const auto modbus_port = twin.wait_for_line(std::regex(R"(Modbus TCP server on 127\.0\.0\.1:(\d+))"));
    const auto can_port = twin.wait_for_line(std::regex(R"(socketcand on 127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(modbus_port && can_port) << err();
    const int session = run_python({"takeover", *modbus_port, *can_port});
    if (session == 77)
        GTEST_SKIP() << "python3 lacks pymodbus or python-can (scripts/setup.sh installs them)";
    EXPECT_EQ(session, 0);
    EXPECT_TRUE(twin.wait_for_line(std::regex("node 2 answers from outside the twin")));
    EXPECT_EQ(twin.end_with(SIGTERM), 0);
}

// While the gateway guards node 5, python-can is sent nothing it cannot
// parse, and node 5 played through it answers on its own.
TEST_F(SimulateCommand, NodeGuardingWorksWithPythonCanOverSocketcand) {
    Twin twin({project.string(), "--port", "0", "--can", "socketcand:127.0.0.1:0"},
              folder / "stderr.txt");
    const auto modbus_port = twin.wait_for_line(std::regex(R"(Modbus TCP server on 127\.0\.0\.1:(\d+))"));
    const auto can_port = twin.wait_for_line(std::regex(R"(socketcand on 127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(modbus_port && can_port) << err();
    const int session = run_python({"guarding", *modbus_port, *can_port});
    if (session == 77)
        GTEST_SKIP() << "python3 lacks pymodbus or python-can (scripts/setup.sh installs them)";
    EXPECT_EQ(session, 0);
    EXPECT_EQ(twin.end_with(SIGTERM), 0);
}

// A CANopen master played through python-can finds the gateway's standard
// objects as the EDS and DCF files written for the configuration say, and
// a heartbeat time it downloads takes effect.
TEST_F(SimulateCommand, AMasterThroughSocketcandFindsTheGatewaysDictionary) {
    const fs::path eds = folder / "gateway.eds";
    const fs::path dcf = folder / "gateway.dcf";
    const std::string cli = PLEXOR_CLI_PATH;
    ASSERT_EQ(std::system(("'" + cli + "' eds '" + project.string() + "' '" + eds.string() +
                           "' >/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("'" + cli + "' dcf '" + project.string() + "' -o '" + dcf.string() +
                           "' >/dev/null")
                              .c_str()),
              0);
    Twin twin({project.string(), "--port", "0", "--can", "socketcand:127.0.0.1:0"},
              folder / "stderr.txt");
    const auto can_port = twin.wait_for_line(std::regex(R"(socketcand on 127\.0\.0\.1:(\d+))"));
    ASSERT_TRUE(can_port) << err();
    // The clean configuration's gateway is node 10.
    const int session = run_python({"dictionary", *can_port, "10", eds.string(), dcf.string()});
    if (session == 77)
        GTEST_SKIP() << "python3 lacks pymodbus or python-can (scripts/setup.sh installs them)";
    EXPECT_EQ(session, 0);
    EXPECT_EQ(twin.end_with(SIGTERM), 0) << err();
}

TEST_F(SimulateCommand, SigintEndsItCleanly) {
    Twin twin({project.string(), "--port", "0"}, folder / "stderr.txt");
    ASSERT_TRUE(twin.wait_for_line(std::regex("Modbus TCP server on"))) << err();
    EXPECT_EQ(twin.end_with(SIGINT), 0) << err();
}

// Behind a long wait, standard input is read no further than the bounded
// queue: the pipe fills and its writer is held, where before the twin took
// in every line, without bound.
TEST_F(SimulateCommand, StandardInputBehindAWait_ReadOnlyAsFarAsTheQueueHolds) {
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    Twin twin({project.string(), "--port", "0"}, folder / "stderr.txt", input[0]);
    ::close(input[0]);
    ASSERT_TRUE(twin.wait_for_line(std::regex("Modbus TCP server on"))) << err();
    ::fcntl(input[1], F_SETFL, O_NONBLOCK);

    std::string lines = "wait 600000\n";
    for (int i = 0; i < 200'000; ++i)
        lines += "nmt 1 0\n";
    std::size_t sent = 0;
    auto held_since = std::chrono::steady_clock::now();
    while (sent < lines.size() && std::chrono::steady_clock::now() - held_since < 1s) {
        const ssize_t put = ::write(input[1], lines.data() + sent, lines.size() - sent);
        if (put > 0) {
            sent += static_cast<std::size_t>(put);
            held_since = std::chrono::steady_clock::now();
        } else {
            std::this_thread::sleep_for(5ms);
        }
    }
    ::close(input[1]);

    // 10,000 queued lines, one read's worth more, and a full pipe: well
    // below the 200,000 offered.
    const std::size_t lines_sent = static_cast<std::size_t>(
        std::count(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(sent), '\n'));
    EXPECT_LT(lines_sent, 40'000u);
    EXPECT_GT(lines_sent, 10'000u);
    EXPECT_EQ(twin.end_with(SIGTERM), 0) << err();
}

TEST_F(SimulateCommand, WrongUsageAndUnusablePlacesExit2WithTheReason) {
    // A port that is taken: the listening socket of this test.
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string taken_port = std::to_string(ntohs(address.sin_port));

    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{project.string(), "--port", "70000"}, "--port is a number"},
        {{project.string(), "--port", "0", "--can", "vcan0"}, "--can is socketcand"},
        {{project.string(), "--port", "0", "--can", "socketcand:127.0.0.1:x"}, "not a port"},
        {{project.string(), "--bogus"}, "unknown option"},
        {{}, "expects one PROJECT"},
        {{project.string(), "--port", taken_port}, "Address already in use"},
        {{project.string(), "--port", "0", "--can", "socketcand:127.0.0.1:" + taken_port},
         "Address already in use"},
        {{project.string(), "--port", "0", "--can", "socketcan:plexor-none0"}, "SocketCAN"},
    };
    for (const Case& c : cases) {
        Twin twin(c.arguments, folder / "stderr.txt");
        EXPECT_EQ(twin.wait_exit(), 2) << c.reason;
        EXPECT_NE(err().find(c.reason), std::string::npos) << err();
    }
    ::close(taken);
}

TEST_F(SimulateCommand, AConfigurationWithErrorsIsRefusedWithThem) {
    // Node ID 0 in node guarding: an error of the check.
    plexor::test_support::write_file(
        project / "NodeGuard.xml",
        plexor::test_support::table_document(
            "Node_Guarding",
            {{{"NodeID", "0"}, {"GuardTime", "1"}, {"LifeTimeFactor", "1"}, {"Mnemonic", ""}}}));
    Twin twin({project.string(), "--port", "0"}, folder / "stderr.txt");
    EXPECT_EQ(twin.wait_exit(), 1);
    EXPECT_NE(err().find("Device ID must be between 1 and 127"), std::string::npos) << err();
}

TEST_F(SimulateCommand, ExplainPrintsTheChoicesAndTheMapThenExits) {
    Twin twin({project.string(), "--explain"}, folder / "stderr.txt");
    EXPECT_TRUE(twin.wait_for_line(std::regex("0x181|181")));
    EXPECT_EQ(twin.wait_exit(), 0) << err();
}

TEST_F(SimulateCommand, ExplainStatesTheLimitsAndBusTimingOfTheRun) {
    {
        Twin twin({project.string(), "--explain"}, folder / "stderr.txt");
        EXPECT_TRUE(twin.wait_for_line(std::regex("at most 64 clients.*socketcand: at most 32")));
        EXPECT_TRUE(twin.wait_for_line(std::regex("Idle time-out: 60 s")));
        EXPECT_TRUE(twin.wait_for_line(std::regex("Bus timing: off")));
        EXPECT_EQ(twin.wait_exit(), 0) << err();
    }
    Twin twin({project.string(), "--explain", "--bus-timing", "--modbus-clients", "8",
               "--idle-timeout", "0"},
              folder / "stderr.txt");
    EXPECT_TRUE(twin.wait_for_line(std::regex("at most 8 clients")));
    EXPECT_TRUE(twin.wait_for_line(std::regex("Idle time-out: none")));
    EXPECT_TRUE(twin.wait_for_line(std::regex("Bus timing: on")));
    EXPECT_EQ(twin.wait_exit(), 0) << err();
}

}  // namespace
