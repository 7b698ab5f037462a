// Echo requests to the loopback address through every way of sending one.
// Nothing here is sent anywhere but 127.0.0.1.
#include "platform/icmp_echo_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_folder.h"

namespace plexor::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLoopback = "127.0.0.1";
// An ICMP echo header takes 8 bytes; the rest of the packet is data. Both the reply size and the
// ping program's -s argument count the data alone.
constexpr std::size_t kDataBytes = kEchoPacketBytes - 8;

// Each client is given a single method, so it has no other to fall back on, and last_method
// confirms which one carried the request.
TEST(IcmpEchoClient, SocketMethods_LoopbackAnswers) {
    const struct {
        EchoMethod method;
        const char* name;
    } cases[] = {{EchoMethod::Datagram, "datagram"}, {EchoMethod::Raw, "raw"}};
    // Counts the methods that could be tested. With none, the test is reported as skipped, as a
    // loop that checked nothing would otherwise pass.
    int tried = 0;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!icmp_socket_allowed(c.method)) {
            continue;  // the system does not let this user open such a socket
        }
        ++tried;
        IcmpEchoClient client(IcmpEchoOptions{{c.method}, "ping"});

        const EchoResult result = client.echo(kLoopback, "127.0.0.1", 400);

        EXPECT_EQ(result.status, EchoStatus::Reply);
        EXPECT_EQ(result.reply_bytes, kDataBytes);
        EXPECT_EQ(client.last_method(), c.method);
    }
    if (tried == 0) {
        GTEST_SKIP() << "this system allows neither a datagram ICMP socket (see "
                        "net.ipv4.ping_group_range) nor a raw socket to this user";
    }
}

// The default client chooses the method itself, so one permitted kind of socket is enough. The
// second echo shows that the client can be used again after a reply.
TEST(IcmpEchoClient, TwoRequestsOneClient_BothAnswered) {
    if (!icmp_socket_allowed(EchoMethod::Datagram) && !icmp_socket_allowed(EchoMethod::Raw)) {
        GTEST_SKIP() << "no ICMP socket allowed to this user";
    }
    IcmpEchoClient client;

    const EchoResult first = client.echo(kLoopback, "a", 400);
    const EchoResult second = client.echo(kLoopback, "b", 400);

    EXPECT_EQ(first.status, EchoStatus::Reply);
    EXPECT_EQ(second.status, EchoStatus::Reply);
}

// The address has to be four decimal numbers with nothing around them. Common system parsers also
// take forms such as "127.0.0" or "0x7F.0.0.1", so the client cannot leave the check to them. An
// empty last_method shows that the address was turned down before a method was chosen.
TEST(IcmpEchoClient, NotDottedDecimal_NothingSent) {
    IcmpEchoClient client;

    for (const char* address : {"", "localhost", "127.0.0", " 127.0.0.1", "0x7F.0.0.1"}) {
        SCOPED_TRACE(address);

        const EchoResult result = client.echo(address, "x", 400);

        EXPECT_EQ(result.status, EchoStatus::SendError);
        EXPECT_FALSE(client.last_method().has_value());
    }
}

// Where no socket is allowed, the system's ping program sends one request;
// a stand-in records what it was given and ends as the case asks.
TEST(IcmpEchoClient, PingProgram_ArgumentsAndExitStatus) {
    // Declared before the loop because every case writes its script and its record into this
    // folder, and the folder has to outlast them.
    const test_support::TempFolder folder;
    const fs::path record = folder / "arguments.txt";
    const struct {
        const char* name;
        const char* body;
        EchoStatus status;
    } cases[] = {
        {"answered", "exit 0", EchoStatus::Reply},
        {"not answered", "exit 1", EchoStatus::NoReply},
        {"no rights", "exit 2", EchoStatus::SendError},
        {"still waiting past the time-out", "exec sleep 5", EchoStatus::NoReply},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path program = folder / "ping";
        // The script writes one argument per line, so an argument split or joined on the way would
        // show. The > empties the record at each run, which keeps the cases apart.
        test_support::write_file(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() +
                                              "'\n" + c.body + "\n");
        // Without the execute bit the script could not be started, and every case would end as a
        // send error.
        fs::permissions(program, fs::perms::owner_all);
        IcmpEchoClient client(IcmpEchoOptions{{EchoMethod::PingProgram}, program.string()});

        // The wait of 100 ms appears below as "-W 1", since the program is given whole seconds.
        // The exact limit is thus the client's own to keep.
        const EchoResult result = client.echo(kLoopback, "127.0.0.1", 100);

        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(test_support::read_file(record),
                  "-n\n-q\n-c\n1\n-W\n1\n-s\n" + std::to_string(kDataBytes) + "\n127.0.0.1\n");
    }
}

// A program that cannot be started must not look like a silent host: the result is SendError, not
// NoReply.
TEST(IcmpEchoClient, PingProgramMissing_SendError) {
    const test_support::TempFolder folder;
    IcmpEchoClient client(
        IcmpEchoOptions{{EchoMethod::PingProgram}, (folder / "no_such_ping").string()});

    const EchoResult result = client.echo(kLoopback, "127.0.0.1", 100);

    EXPECT_EQ(result.status, EchoStatus::SendError);
}

}  // namespace
}  // namespace plexor::platform
