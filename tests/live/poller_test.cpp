/*
 * Tests the poller without threads or real time: each step is given the time as a number, and a
 * fake server records the calls it receives. The poller hands out operations, they are executed on
 * the server, and the results go back into its register states. Checks then compare the recorded
 * calls and the update, which holds only what changed since it was last taken. Because of that,
 * tests often take and discard the update of the first cycle before the part they are about.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_modbus_client.h"
#include "live/poller.h"

namespace plexor::live {
namespace {

using testing::FakeModbusClient;
using namespace std::chrono_literals;

// Registers 10 to 12 and 30 read-only, 20 and 21 read-write, the header's
// 1 to 3: reads 1+3 10+3 20+2 30+1.
PollInput table() {
    PollInput input;
    input.registers = {{10, false, true}, {11, false, true}, {12, false, true},
                       {20, true, true},  {21, true, true},  {30, false, true}};
    input.header = {1, 2, 3};
    return input;
}

constexpr const char* kCycle = "r1+3 r10+3 r20+2 r30+1";

// Each test gets a fresh server and a poller that has not connected yet, so the first at() also
// makes the connection.
class PollerTest : public ::testing::Test {
  protected:
    // Runs every operation due at `ms`; the calls the server saw.
    std::string at(int ms) {
        // The time stands still while the loop runs, so every operation of a cycle starts and ends
        // at the same millisecond.
        while (run_next(poller, server, LiveTime{ms})) {
        }
        return server.take_calls();
    }

    // "10:Ok=5@200 11:Exception2": the registers of an update.
    static std::string rows(const PollUpdate& update) {
        // Indexed by the number of the status, so the order must match RegisterStatus.
        static const char* const names[] = {"NotRead", "Ok", "Exception", "TimedOut",
                                            "Disconnected"};
        std::string out;
        for (const RegisterUpdate& row : update.registers) {
            out += (out.empty() ? "" : " ") + std::to_string(row.address) + ":" +
                   names[static_cast<int>(row.state.status)];
            if (row.state.status == RegisterStatus::Exception)
                out += std::to_string(row.state.exception);
            // Depends on has_value and not on the status: a failed row still prints its last value
            // and when that changed.
            if (row.state.has_value)
                out += "=" + std::to_string(row.state.value) + "@" +
                       std::to_string(row.state.changed_at.count());
        }
        return out;
    }

    FakeModbusClient server;
    Poller poller{table()};
};

TEST_F(PollerTest, ConnectsThenReadsThePlanEachPeriodAndReportsOnlyWhatChanged) {
    server.registers[11] = 5;
    EXPECT_EQ(at(0), std::string("c ") + kCycle);
    PollUpdate update = poller.take_update();
    ASSERT_TRUE(update.link);
    EXPECT_EQ(update.link->state, LinkState::Connected);
    // The first cycle reports every register, the header's 1 to 3 included, since all of them went
    // from unread to Ok.
    EXPECT_EQ(rows(update),
              "1:Ok=0@0 2:Ok=0@0 3:Ok=0@0 10:Ok=0@0 11:Ok=5@0 12:Ok=0@0 20:Ok=0@0 21:Ok=0@0 "
              "30:Ok=0@0");

    EXPECT_EQ(poller.next_due(), LiveTime{200});
    EXPECT_EQ(at(199), "");
    server.registers[11] = 6;
    server.registers[2] = 1;
    EXPECT_EQ(at(200), kCycle);
    EXPECT_EQ(rows(poller.take_update()), "2:Ok=1@200 11:Ok=6@200");
    EXPECT_EQ(at(400), kCycle);
    EXPECT_TRUE(poller.take_update().empty());
    // The read at 400 brought the same 6, so the time of the change stays at 200.
    EXPECT_EQ(poller.state(11)->changed_at, LiveTime{200});

    // A longer period counts from the start of the cycle under way.
    poller.set_period(1000ms);
    EXPECT_EQ(at(1399), "");
    EXPECT_EQ(at(1400), kCycle);
    // A cycle that overran its period is followed at once by the next.
    EXPECT_EQ(at(2900), kCycle);
    // The cycle due at 2400 ran at 2900. The next one counts from the actual start, 2900 + 1000,
    // so missed periods are not made up.
    EXPECT_EQ(poller.next_due(), LiveTime{3900});
}

TEST_F(PollerTest, AFailedReadMarksItsRowsKeepsTheirValuesAndIsTriedNextPeriodOneByOne) {
    server.registers[12] = 9;
    at(0);
    poller.take_update();
    // Refusing register 11 alone fails the whole read of 10 to 12.
    server.exceptions[11] = 2;
    server.silent.insert(30);
    EXPECT_EQ(at(200), kCycle);
    // The values and their times stay as they were; only the status changes. Register 30 is a
    // single time-out, too few to close the connection.
    EXPECT_EQ(rows(poller.take_update()),
              "10:Exception2=0@0 11:Exception2=0@0 12:Exception2=9@0 30:TimedOut=0@0");

    // The device answered one exception for the three: from now on each is
    // read by itself, and only the one it refuses stays marked.
    server.silent.clear();
    const char* const split = "r1+3 r10+1 r11+1 r12+1 r20+2 r30+1";
    EXPECT_EQ(at(400), split);
    // Register 11 is missing here because its state did not change: it is still the same
    // exception.
    EXPECT_EQ(rows(poller.take_update()), "10:Ok=0@0 12:Ok=9@0 30:Ok=0@0");

    server.exceptions.clear();
    // The three stay apart in this cycle although the device no longer refuses any of them.
    EXPECT_EQ(at(600), split);
    EXPECT_EQ(rows(poller.take_update()), "11:Ok=0@0");
    EXPECT_EQ(poller.link(), LinkState::Connected);
}

TEST_F(PollerTest, ThreeTimeOutsInARowCloseTheConnectionAndMakeItAnew) {
    at(0);
    poller.take_update();
    server.silent = {1, 10, 20};
    // The third time-out in a row closes the connection, shown as x, so the read of 30 is not sent
    // in this cycle.
    EXPECT_EQ(at(200), "r1+3 r10+3 r20+2 x");
    PollUpdate update = poller.take_update();
    ASSERT_TRUE(update.link);
    EXPECT_EQ(update.link->state, LinkState::Disconnected);
    EXPECT_EQ(update.link->reason, "no answer to 3 requests in a row");
    // The first wait is 500 ms, counted from the failure at 200.
    EXPECT_EQ(update.link->retry_at, LiveTime{700});
    // Register 30 did not time out itself, but without a connection no row may still look current.
    EXPECT_EQ(poller.state(30)->status, RegisterStatus::Disconnected);

    // The reads that timed out now go after the one that did not.
    server.silent.clear();
    EXPECT_EQ(at(700), "c r30+1 r1+3 r10+3 r20+2");
    EXPECT_EQ(poller.state(30)->status, RegisterStatus::Ok);
    // Answered at once at 700, the three reads are back in address order one period later.
    EXPECT_EQ(at(900), kCycle);
}

TEST_F(PollerTest, SlowReadsGoLastAndInTurnWhenTheyFitOrNoneWentForAWhile) {
    // The gateway's exception 0x0B after 300 ms: a node that did not answer
    // its SDO request.
    server.exceptions = {{10, kGatewayTargetFailed}, {30, kGatewayTargetFailed}};
    int now = 0;
    // Waits for the next period and runs it.
    const auto period = [&] {
        // After slow reads the due time may already lie in the past, so the time must not be set
        // back to it.
        now = std::max(now, static_cast<int>(poller.next_due().value().count()));
        // The loop calls next and finish itself instead of run_next, because time has to pass
        // between the two for the poller to notice a slow read.
        while (const auto operation = poller.next(LiveTime{now})) {
            const ClientResult result = execute(*operation, server);
            if (result.outcome == Outcome::Exception)
                now += 300;
            poller.finish(*operation, result, LiveTime{now});
        }
        return server.take_calls();
    };
    EXPECT_EQ(period(), std::string("c ") + kCycle);
    // Two refused reads of 300 ms each.
    EXPECT_EQ(now, 600);
    EXPECT_EQ(poller.state(11)->status, RegisterStatus::Exception);
    EXPECT_EQ(poller.state(11)->exception, kGatewayTargetFailed);

    // 300 ms never fit in a period of 200: one slow read each 5 s.
    EXPECT_EQ(period(), "r1+3 r20+2");
    // The cycle was due at 200 and so starts at once at 600. It has no slow read in it, so the
    // time does not move.
    EXPECT_EQ(now, 600);
    while (now < 4800)
        EXPECT_EQ(period(), "r1+3 r20+2") << now;
    EXPECT_EQ(period(), "r1+3 r20+2 r10+3");
    // This cycle began at 5000, 5 s after the first one, and the slow read took it to 5300.
    EXPECT_EQ(now, 5300);
    // A new plan (the user scrolled) knows them.
    poller.set_input(table());
    while (now < 9900)
        EXPECT_EQ(period(), "r1+3 r20+2") << now;
    // It is the turn of 30, as 10 went last. This cycle starts at 10100, the first one at least 5
    // s after 5000.
    EXPECT_EQ(period(), "r1+3 r20+2 r30+1");

    // In a period of a second, both fit.
    poller.set_period(1000ms);
    // Both slow reads need 600 ms together, which leaves room in a period of 1000.
    EXPECT_EQ(period(), "r1+3 r20+2 r10+3 r30+1");

    // Answered at once, they are fast reads again.
    server.exceptions.clear();
    // The order is still the old one, because the poller learns that the reads are fast only from
    // these answers.
    EXPECT_EQ(period(), "r1+3 r20+2 r10+3 r30+1");
    EXPECT_EQ(period(), kCycle);
}

TEST_F(PollerTest, ALostConnectionMarksEveryRowAndIsMadeAgainWithAGrowingWait) {
    server.registers[30] = 4;
    at(0);
    poller.take_update();
    server.drops.insert(20);
    // The connection goes down during the read of 20, so 30 is not asked.
    EXPECT_EQ(at(200), "r1+3 r10+3 r20+2");
    PollUpdate update = poller.take_update();
    ASSERT_TRUE(update.link);
    EXPECT_EQ(update.link->reason, "Connection reset by peer");
    EXPECT_EQ(rows(update),
              "1:Disconnected=0@0 2:Disconnected=0@0 3:Disconnected=0@0 10:Disconnected=0@0 "
              "11:Disconnected=0@0 12:Disconnected=0@0 20:Disconnected=0@0 "
              "21:Disconnected=0@0 30:Disconnected=4@0");

    // Refused attempts wait 0.5 s, 1 s, 2 s, ... up to 8 s.
    server.refuse_connect = true;
    // The first attempt is due 500 ms after the loss at 200.
    int now = 700;
    // Each number is the wait after the attempt made at now, so the attempts come at 700, 1700,
    // 3700, 7700 and 15700, and the one that succeeds at 23700.
    for (const int wait : {1000, 2000, 4000, 8000, 8000}) {
        EXPECT_EQ(at(now - 1), "");
        EXPECT_EQ(at(now), "c") << now;
        EXPECT_EQ(poller.take_update().link->retry_at, LiveTime{now + wait});
        now += wait;
    }
    server.refuse_connect = false;
    server.drops.clear();
    EXPECT_EQ(at(now), std::string("c ") + kCycle);
    EXPECT_EQ(poller.state(30)->status, RegisterStatus::Ok);

    // Once answered, the wait starts again from its first.
    server.drops.insert(1);
    EXPECT_EQ(at(now + 200), "r1+3");
    // The loss comes at now + 200, and the wait is 500 again instead of 8000.
    EXPECT_EQ(poller.take_update().link->retry_at, LiveTime{now + 700});
}

TEST_F(PollerTest, WritesGoBeforeTheReadsWithFunction6Or16AndTheirResultsComeOut) {
    at(0);
    poller.take_update();
    poller.queue_write(1, {20, {7}});
    poller.queue_write(2, {20, {8, 9}});
    // A waiting write is due at once, not at the next cycle at 200.
    EXPECT_EQ(poller.next_due(), LiveTime{0});
    // One value goes out as function 6, several as 16, in the order queued. No reads follow, since
    // the cycle is not due yet.
    EXPECT_EQ(at(50), "6:20=7 F:20=8,9");
    PollUpdate update = poller.take_update();
    ASSERT_EQ(update.writes.size(), 2u);
    EXPECT_EQ(update.writes[0].tag, 1u);
    EXPECT_EQ(update.writes[0].outcome, Outcome::Ok);
    EXPECT_EQ(update.writes[1].tag, 2u);
    EXPECT_EQ(update.writes[1].count, 2u);
    EXPECT_EQ(update.writes[1].outcome, Outcome::Ok);

    server.exceptions[21] = 4;
    poller.queue_write(3, {21, {1}});
    EXPECT_EQ(at(60), "6:21=1");
    update = poller.take_update();
    ASSERT_EQ(update.writes.size(), 1u);
    EXPECT_EQ(update.writes[0].outcome, Outcome::Exception);
    EXPECT_EQ(update.writes[0].exception, 4);
    // An exception is an answer, so the connection stays up.
    EXPECT_EQ(poller.link(), LinkState::Connected);

    server.exceptions.clear();
    at(200);
    // The read at 200 finds 8 and 9: the second write came after the first, and the refused 1 did
    // not replace the 9.
    EXPECT_EQ(poller.state(20)->value, 8);
    EXPECT_EQ(poller.state(21)->value, 9);
}

TEST_F(PollerTest, AWriteTheTableDoesNotAllowIsRefusedUnsent) {
    at(0);
    poller.take_update();
    struct Case {
        WriteRequest request;
        WriteRefusal refusal;
    };
    // Some requests break two rules, which fixes the order of the checks. The 124 values would
    // also run past the listed registers, and 65535 is not in the table, yet the size and the
    // address range are reported first. One write carries at most 123 registers.
    const Case cases[] = {
        {{20, {}}, WriteRefusal::NoValues},
        {{20, std::vector<std::uint16_t>(124, 1)}, WriteRefusal::TooMany},
        {{65535, {1, 2}}, WriteRefusal::PastLastRegister},
        {{10, {1}}, WriteRefusal::NotReadWrite},
        {{1, {1}}, WriteRefusal::NotReadWrite},  // a header register the table does not list
        {{20, {1, 2, 3}}, WriteRefusal::NotReadWrite},
    };
    WriteTag tag = 0;
    for (const Case& c : cases)
        poller.queue_write(++tag, c.request);
    // Refused writes cause no traffic, but each still gets a result under its own tag.
    EXPECT_EQ(at(50), "");
    const PollUpdate update = poller.take_update();
    ASSERT_EQ(update.writes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(update.writes[i].tag, i + 1);
        EXPECT_EQ(update.writes[i].refusal, cases[i].refusal) << i;
    }
}

TEST_F(PollerTest, WritesWithoutAConnectionFailAndAreNeverSentLater) {
    poller.queue_write(1, {20, {1}});  // before the first connection
    at(0);
    poller.queue_write(2, {20, {2}});
    poller.queue_write(3, {21, {3}});
    server.drops.insert(20);
    // The second write loses the connection, so the third fails with it without being sent.
    EXPECT_EQ(at(50), "6:20=2");
    PollUpdate update = poller.take_update();
    ASSERT_EQ(update.writes.size(), 3u);
    for (const WriteResult& write : update.writes)
        EXPECT_EQ(write.outcome, Outcome::Disconnected) << write.tag;
    server.drops.clear();
    // Reconnected 500 ms after the loss at 50, the poller sends only reads. A write sent late
    // could overwrite a newer value.
    EXPECT_EQ(at(550), std::string("c ") + kCycle);
}

TEST_F(PollerTest, ANewInputChangesThePlanAtTheNextPeriodAndKeepsTheStates) {
    server.registers[21] = 3;
    at(0);
    PollInput input = table();
    input.registers[5].visible = false;  // 30
    input.registers.push_back({22, true, true});
    poller.set_input(input);
    // Register 22 extends the read of 20 and 21 although it was added at the end of the list, and
    // the hidden 30 is gone.
    EXPECT_EQ(at(200), "r1+3 r10+3 r20+3");
    EXPECT_EQ(poller.state(21)->value, 3);
    EXPECT_EQ(poller.state(21)->changed_at, LiveTime{0});
    // This write also covers 22, which only the new table lists as read-write.
    poller.queue_write(1, {21, {4, 5}});
    EXPECT_EQ(at(250), "F:21=4,5");
}

}  // namespace
}  // namespace plexor::live
