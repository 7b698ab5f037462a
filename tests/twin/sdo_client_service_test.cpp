#include <gtest/gtest.h>

#include <vector>

#include "twin/sdo_client_service.h"

namespace plexor::twin {
namespace {

// A bus on which the nodes answer later, when the test says: what the
// client sent, traced and completed.
struct DeferredLink final : SdoClientService::Link {
    std::vector<std::vector<std::uint8_t>> stores;
    std::vector<CanFrame> sent;
    std::vector<std::string> events;
    std::vector<std::uint8_t> completions;  // the exception of each

    std::span<std::uint8_t> bytes(std::uint16_t store) override { return stores[store]; }
    void send(const CanFrame& frame) override { sent.push_back(frame); }
    void event(std::string text) override { events.push_back(std::move(text)); }
    void completed(std::uint64_t, bool, std::uint16_t, std::uint16_t,
                   std::uint8_t exception) override {
        completions.push_back(exception);
    }
};

CanFrame answer(std::uint32_t id, std::array<std::uint8_t, 8> data) {
    return CanFrame{id, false, 8, data};
}

// A request over two nodes: their transfers run side by side; when one
// fails, the request's transfer still queued on that node is dropped, and
// it completes once, with the failure, when the other node's running
// transfer ends.
TEST(SdoClientService, AFailureDropsTheQueuedTransfersAndCompletesOnceTheOthersEnd) {
    compiler::CompileTables tables;
    tables.SDO_Client_Table.append({10, 0, 2, 0x2000, 1, 4});
    tables.SDO_Client_Table.append({11, 0, 2, 0x2001, 0, 2});
    tables.SDO_Client_Table.append({12, 0, 3, 0x2100, 0, 1});
    SdoClientService client(tables, 100'000);
    DeferredLink link;
    for (SdoClientService::Object& object : client.objects()) {
        object.store = static_cast<std::uint16_t>(link.stores.size());
        link.stores.emplace_back(object.size);
    }

    EXPECT_FALSE(client.submit(7, true, 10, 3, {{0}, {1}, {2}}, 5, link));
    ASSERT_EQ(link.sent.size(), 2u) << "node 2's first and node 3's transfers at once";
    EXPECT_EQ(link.sent[0].id, 0x602u);
    EXPECT_EQ(link.sent[1].id, 0x603u);
    EXPECT_EQ(client.next_due(), 100'005);

    client.receive(answer(0x582, {0x80, 0x00, 0x20, 0x01, 0x00, 0x00, 0x02, 0x06}), link);
    client.run(10, link);
    EXPECT_EQ(link.sent.size(), 2u) << "node 2's second transfer is dropped";
    EXPECT_TRUE(link.completions.empty()) << "node 3's transfer still runs";
    EXPECT_EQ(link.events.size(), 1u);

    client.receive(answer(0x583, {0x4F, 0x00, 0x21, 0x00, 0x2A}), link);
    EXPECT_EQ(link.completions, std::vector<std::uint8_t>{0x04});
    EXPECT_EQ(link.stores[2], std::vector<std::uint8_t>{0x2A});
    EXPECT_EQ(client.next_due(), std::nullopt);
}

}  // namespace
}  // namespace plexor::twin
