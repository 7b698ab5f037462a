/*
 * Tests the socketcand text protocol at two levels: SocketcandSession fed with strings directly,
 * and a running server reached over loopback sockets. The session tests mostly start from
 * raw_session, which has already opened a bus and entered raw mode, and then look at the reply,
 * frames and close reason that feed returns. The server tests start a ServerLoop, whose thread
 * moves frames between the transport and two queues under one mutex, while the test thread plays
 * the clients. A client must go through join_raw before it can exchange frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "twin_io/can_transport.h"
#include "twin_io/loopback.h"
#include "twin_io/socketcand_session.h"

namespace plexor::twin_io {
namespace {

using test::RawClient;

// The length comes from the list, so {0x01, 0xF1} gives length 2. The copy is not bounded, so the
// list must fit the frame's data array.
twin::CanFrame data_frame(std::uint32_t id, std::initializer_list<std::uint8_t> bytes) {
    twin::CanFrame frame;
    frame.id = id;
    frame.length = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), frame.data.begin());
    return frame;
}

// Bytes past the length are ignored. The lengths are compared before the data, so by the time
// std::equal runs one length holds for both frames.
bool same(const twin::CanFrame& a, const twin::CanFrame& b) {
    return a.id == b.id && a.remote == b.remote && a.length == b.length &&
           std::equal(a.data.begin(), a.data.begin() + a.length, b.data.begin());
}

// Both commands go in with one feed and their replies are dropped, so a failure to reach raw mode
// shows up only in the caller's own expectations.
SocketcandSession raw_session() {
    SocketcandSession session;
    session.feed("< open can0 >< rawmode >");
    return session;
}

TEST(SocketcandSession, OpenAndRawModeAnswerAsPythonCanExpects) {
    SocketcandSession session;
    EXPECT_EQ(session.feed("< open can0 >").reply, "< ok >");
    EXPECT_EQ(session.bus(), "can0");
    const auto raw = session.feed("< rawmode >");
    EXPECT_EQ(raw.reply, "< ok >");
    EXPECT_TRUE(raw.entered_raw);
    EXPECT_EQ(session.mode(), SocketcandSession::Mode::Raw);
}

TEST(SocketcandSession, SendCommandsBecomeFrames) {
    struct Case {
        const char* text;
        twin::CanFrame frame;
    };
    twin::CanFrame rtr;
    rtr.id = 0x705;
    rtr.remote = true;
    rtr.length = 1;
    // Numbers are hexadecimal: "201 2 1 f1" is id 0x201, length 2 and the bytes 0x01 and 0xF1. The
    // fourth text also shows that the blanks next to the brackets may be left out.
    const Case cases[] = {
        // python-can writes the id and length in upper case and bytes unpadded.
        {"< send 201 2 1 f1 >", data_frame(0x201, {0x01, 0xF1})},
        {"< send 7FF 8 11 22 33 44 55 66 77 88 >",
         data_frame(0x7FF, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88})},
        {"< send 80 0 >", data_frame(0x80, {})},
        {"<send 181 1 0A>", data_frame(0x181, {0x0A})},
        {"< sendrtr 705 1 >", rtr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SocketcandSession session = raw_session();
        const auto out = session.feed(c.text);
        // A send that succeeds is not acknowledged; the reply stays empty and the frame is the
        // sole result.
        EXPECT_EQ(out.reply, "");
        ASSERT_EQ(out.frames.size(), 1u);
        EXPECT_TRUE(same(out.frames[0], c.frame));
    }
}

TEST(SocketcandSession, BadCommandsAreAnsweredWithAnErrorAndTheSessionGoesOn) {
    // The numeric cases sit just past a limit: 0x800 is one above the highest 11-bit id 0x7FF, 9
    // is one above the 8 data bytes of a frame, and 100 is read as 0x100, one above 0xFF.
    const char* const cases[] = {
        "< send 800 0 >",                  // beyond 11 bits
        "< send 12345678 0 >",             // extended
        "< send 181 9 1 2 3 4 5 6 7 8 9 >",
        "< send 181 2 1 >",                // fewer bytes than the length
        "< send 181 1 100 >",              // not a byte
        "< send 181 1 zz >",
        "< send >",
        "< sendrtr 181 1 5 >",
        "< filter 0 0 123 0 >",
        "<>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        SocketcandSession session = raw_session();
        const auto out = session.feed(text);
        EXPECT_TRUE(out.reply.starts_with("< error ")) << out.reply;
        EXPECT_TRUE(out.frames.empty());
        EXPECT_TRUE(out.close_reason.empty());
        // Feeding the same session again shows that the error left neither a half-read command nor
        // a changed mode behind.
        EXPECT_EQ(session.feed("< send 181 0 >").frames.size(), 1u);
    }
}

TEST(SocketcandSession, NothingIsSentBeforeABusIsOpen) {
    SocketcandSession session;
    const auto out = session.feed("< send 181 0 >");
    EXPECT_TRUE(out.frames.empty());
    EXPECT_TRUE(out.reply.starts_with("< error "));
}

TEST(SocketcandSession, GarbageBetweenCommandsIsSkippedAndCommandsMaySplit) {
    SocketcandSession session = raw_session();
    // The unfinished "< send 18" must be kept until the next feed. Joined with "1 1 7 >" it reads
    // "< send 181 1 7 >", which is id 0x181 with the one byte 0x07.
    EXPECT_TRUE(session.feed("\x01\xff junk\n< send 18").frames.empty());
    const auto out = session.feed("1 1 7 > more junk < send 182 0 >");
    ASSERT_EQ(out.frames.size(), 2u);
    EXPECT_TRUE(same(out.frames[0], data_frame(0x181, {0x07})));
}

TEST(SocketcandSession, AnEndlessCommandClosesTheSession) {
    SocketcandSession session = raw_session();
    // With the seven characters of "< send " the text is longer than kMaxCommand and has no
    // closing bracket, so the session has to give up instead of buffering on.
    const auto out = session.feed("< send " + std::string(SocketcandSession::kMaxCommand, '1'));
    EXPECT_FALSE(out.close_reason.empty());
}

TEST(SocketcandFrameText, IsWhatSocketcandSends) {
    twin::CanFrame rtr;
    rtr.id = 0x705;
    rtr.remote = true;
    rtr.length = 1;
    // The time is in microseconds and is written as seconds with a six-digit fraction:
    // 1'718'000'000'000'042 becomes 1718000000.000042. The zeros before 42 must be kept. Data
    // bytes are two digits each, with no blanks between them.
    EXPECT_EQ(socketcand_frame_text(data_frame(0x181, {0x01, 0xAB}), 1'718'000'000'000'042),
              "< frame 181 1718000000.000042 01AB >");
    // No data: two spaces, which python-can's reader needs to find the empty data.
    EXPECT_EQ(socketcand_frame_text(data_frame(0x80, {}), 1'500'000), "< frame 080 1.500000  >");
    // A remote frame carries no data, so its length stands where the data would be.
    EXPECT_EQ(socketcand_frame_text(rtr, 2'000'000), "< rtr 705 2.000000 1 >");
}

// The server's poll loop on a thread of its own; frames from clients are kept.
class ServerLoop {
  public:
    explicit ServerLoop(SocketcandOptions options = {}) {
        // Port 0 lets the system pick a free port, which port() then reports. If opening gave an
        // error instead of a transport, std::get throws and the test stops here.
        auto opened = open_socketcand_server("127.0.0.1", 0, options);
        transport_ = std::move(std::get<std::unique_ptr<CanTransport>>(opened));
        // Started last, because the loop uses transport_ from its first pass.
        thread_ = std::thread([this] {
            while (!stop_) {
                PollSet set;
                std::vector<twin::CanFrame> to_send;
                {
                    // Swapping with an empty vector takes the whole queue and holds the lock for a
                    // moment only, so send() does not wait while the transport writes.
                    std::lock_guard lock(mutex_);
                    to_send.swap(to_send_);
                }
                for (const auto& frame : to_send)
                    transport_->send(frame, now());
                // The set is built anew on each pass, filled by prepare, marked by poll and then
                // read by service, so these three must stay in this order. Nothing wakes the poll
                // early for a queued frame or for stop_; its 5 ms limit bounds that wait.
                transport_->prepare(set);
                ::poll(set.fds().data(), set.fds().size(), 5);
                auto frames = transport_->service(set, now());
                std::lock_guard lock(mutex_);
                received_.insert(received_.end(), frames.begin(), frames.end());
            }
        });
    }
    // The thread works on the members, so it has to end before they are destroyed. Destroying a
    // std::thread that is still joinable would end the program.
    ~ServerLoop() {
        stop_ = true;
        thread_.join();
    }
    std::uint16_t port() const { return socketcand_port(*transport_); }
    // Only queues the frame; the loop's thread sends it on a later pass, because the transport is
    // driven from that thread.
    void send(const twin::CanFrame& frame) {
        std::lock_guard lock(mutex_);
        to_send_.push_back(frame);
    }
    // Returns a copy, so the caller can look through it without the lock while the loop goes on
    // appending.
    std::vector<twin::CanFrame> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

  private:
    std::unique_ptr<CanTransport> transport_;
    std::atomic<bool> stop_{false};
    // Guards to_send_ and received_; stop_ is atomic and needs no lock.
    std::mutex mutex_;
    std::vector<twin::CanFrame> to_send_;
    // Never emptied, so received() gives every frame since the start, in order of arrival.
    std::vector<twin::CanFrame> received_;
    std::thread thread_;
};

// Connects as python-can does, each answer read on its own.
void join_raw(RawClient& client) {
    // Each answer is exactly 6 characters long and is read before the next command goes out, so
    // nothing is left over for the test's own reads. A failed ASSERT here leaves this function but
    // not the calling test.
    ASSERT_EQ(client.receive(6), "< hi >");
    client.send("< open can0 >");
    ASSERT_EQ(client.receive(6), "< ok >");
    client.send("< rawmode >");
    ASSERT_EQ(client.receive(6), "< ok >");
}

TEST(SocketcandServer, FramesGoFromEachClientToTheBusAndTheOthers) {
    ServerLoop loop;
    RawClient a(loop.port());
    RawClient b(loop.port());
    join_raw(a);
    join_raw(b);

    a.send("< send 201 2 1 2 >");
    const std::string at_b = b.receive(30);
    // The id and the data are looked for separately because the time between them differs on each
    // run.
    EXPECT_NE(at_b.find("< frame 201 "), std::string::npos) << at_b;
    EXPECT_NE(at_b.find(" 0102 >"), std::string::npos) << at_b;
    // The loop stores frames after service has returned, so b can see the frame before received()
    // does. The wait is up to 100 times 10 ms, about one second.
    for (int i = 0; i < 100 && loop.received().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(loop.received().size(), 1u);
    EXPECT_TRUE(same(loop.received()[0], data_frame(0x201, {1, 2})));

    loop.send(data_frame(0x181, {0xAA}));
    EXPECT_NE(a.receive(30).find("< frame 181 "), std::string::npos);
    // The sender does not get its own frame back.
    EXPECT_NE(b.receive(30).find("< frame 181 "), std::string::npos);
    EXPECT_EQ(a.receive(1, std::chrono::milliseconds(100)), "");
}

TEST(SocketcandServer, AGarbageClientIsAnsweredOrClosedAndOthersServed) {
    ServerLoop loop;
    RawClient good(loop.port());
    join_raw(good);
    {
        RawClient garbage(loop.port());
        // The explicit count is needed because the text starts with a zero byte, which would end a
        // C string at once. 23 is the 22 written characters and the literal's closing zero.
        garbage.send(std::string("\x00\x01\x02 <<< < nonsense > <", 23));
        // The text before this ended with an open "<", so these characters extend a command that
        // never closes, until the server drops the client.
        garbage.send(std::string(4096, 'x'));
        EXPECT_TRUE(garbage.closed_by_server());
    }
    good.send("< send 181 1 5 >");
    for (int i = 0; i < 100 && loop.received().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(loop.received().size(), 1u);
}

TEST(SocketcandServer, AClientThatDoesNotReadIsClosedAndOthersServed) {
    ServerLoop loop;
    RawClient deaf(loop.port());
    RawClient good(loop.port());
    join_raw(deaf);
    join_raw(good);
    // Far more than the socket buffers and the server's bound together hold;
    // the good client reads each round's frames before the next.
    const std::string one = socketcand_frame_text(data_frame(0x181, {1, 2, 3, 4, 5, 6, 7, 8}), 0);
    for (int round = 0; round < 400; ++round) {
        for (int i = 0; i < 200; ++i)
            loop.send(data_frame(0x181, {1, 2, 3, 4, 5, 6, 7, 8}));
        const std::string got = good.receive(200 * (one.size() + 9), std::chrono::seconds(5));
        ASSERT_GE(got.size(), 200 * one.size()) << "round " << round;
    }
    EXPECT_TRUE(deaf.closed_by_server());
    // Reads away what is still on its way to this client, so that the short read below begins with
    // the 182 frame.
    good.receive(1 << 20, std::chrono::milliseconds(200));
    loop.send(data_frame(0x182, {}));
    EXPECT_NE(good.receive(30).find("< frame 182 "), std::string::npos);
}

// python-can takes "< rtr ... >" for a broken message: remote frames reach a
// client only when the twin is asked to send them.
TEST(SocketcandServer, RemoteFramesGoOutOnlyWhenAsked) {
    twin::CanFrame guard;
    guard.id = 0x715;
    guard.remote = true;
    guard.length = 1;
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        SocketcandOptions options;
        options.remote_frames = asked;
        ServerLoop loop(options);
        RawClient client(loop.port());
        join_raw(client);
        loop.send(guard);
        // Queued after the remote frame, so its arrival shows that the remote frame's turn has
        // passed, whether or not it was sent.
        loop.send(data_frame(0x181, {1}));
        // A remote text with the current time takes 31 characters, so 60 reach past the start of
        // the data frame behind it.
        const std::string got = client.receive(60, std::chrono::milliseconds(500));
        EXPECT_EQ(got.find("< rtr 715 ") != std::string::npos, asked) << got;
        EXPECT_NE(got.find("< frame 181 "), std::string::npos) << got;
    }
}

TEST(SocketcandServer, IdleClientsAreClosedAndAFullServerMakesRoomWithTheLongestIdle) {
    {
        SocketcandOptions options;
        options.max_clients = 2;
        options.idle_timeout_micros = 0;
        ServerLoop loop(options);
        RawClient first(loop.port());
        join_raw(first);
        RawClient second(loop.port());
        join_raw(second);
        // Makes first the more recently active client although it joined earlier; without this it
        // would be the longest idle and be closed in place of second. Its answer is read before
        // third connects, so the server has handled it by then.
        first.send("< echo >");
        ASSERT_EQ(first.receive(8), "< echo >");
        RawClient third(loop.port());
        join_raw(third);
        EXPECT_TRUE(second.closed_by_server(std::chrono::milliseconds(500)));
        first.send("< echo >");
        EXPECT_EQ(first.receive(8), "< echo >");
    }
    SocketcandOptions options;
    options.idle_timeout_micros = 300'000;
    ServerLoop loop(options);
    RawClient idle(loop.port());
    join_raw(idle);
    RawClient talking(loop.port());
    join_raw(talking);
    // Eight rounds of 60 ms take at least 480 ms, beyond the 300 ms limit, while each single pause
    // stays well below it. So talking must survive and idle must not.
    for (int i = 0; i < 8; ++i) {
        talking.send("< echo >");
        ASSERT_EQ(talking.receive(8), "< echo >");
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    EXPECT_TRUE(idle.closed_by_server(std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace plexor::twin_io
