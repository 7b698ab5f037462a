// Reading an IPv4 address as the user typed it.
#include "update/valid_ip.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace plexor::update {
namespace {

using Parts = std::array<std::string, 4>;

// Accepted rows check two results: parts keeps the spelling as typed, while dotted() gives plain
// decimal, so "0x0A" stays "0x0A" in one and becomes 10 in the other. Refused rows leave dotted
// empty, and it is not compared.
TEST(ValidIp, Texts_AcceptedWithPartsOrRefused) {
    const struct {
        const char* text;
        std::optional<Parts> parts;
        const char* dotted;
    } cases[] = {
        {"192.168.2.205", Parts{"192", "168", "2", "205"}, "192.168.2.205"},
        {" 10 . 0 . 0 . 7 ", Parts{"10", "0", "0", "7"}, "10.0.0.7"},
        {"0x0A.0.0.1", Parts{"0x0A", "0", "0", "1"}, "10.0.0.1"},
        {"$FF.255.0.0", Parts{"$FF", "255", "0", "0"}, "255.255.0.0"},
        {"\t1.2.3.4\n", Parts{"1", "2", "3", "4"}, "1.2.3.4"},
        {"1.2.3", std::nullopt, ""},
        {"1.2.3.4.5", std::nullopt, ""},  // the fourth part reads "4.5"
        {"256.1.1.1", std::nullopt, ""},
        {"1.2.3.-1", std::nullopt, ""},
        {"1..2.3", std::nullopt, ""},
        {"1.2.3.", std::nullopt, ""},
        {"1.2.3.4x", std::nullopt, ""},
        {"abc", std::nullopt, ""},
        {"", std::nullopt, ""},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");

        const std::optional<IpParts> ip = Valid_IP(c.text);

        // This must stop the test on a mismatch, because the block below dereferences c.parts once
        // ip holds a value.
        ASSERT_EQ(ip.has_value(), c.parts.has_value());
        if (ip) {
            EXPECT_EQ(ip->parts, *c.parts);
            EXPECT_EQ(ip->dotted(), c.dotted);
        }
    }
}

TEST(JoinedAddress, Fields_JoinedAsTyped) {
    // Only dots are added and blanks stay inside their fields. Valid_IP accepts blanks around the
    // parts, as its second row shows.
    EXPECT_EQ(joined_address({"192", " 168", "2 ", "205"}), "192. 168.2 .205");
}

}  // namespace
}  // namespace plexor::update
