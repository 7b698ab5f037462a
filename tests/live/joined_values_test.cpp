// Objects and frames joined from their bytes across registers and halves.
#include "live/joined_values.h"

#include <gtest/gtest.h>

#include <map>

namespace plexor::live {
namespace {

using check::CanopenSide;
using check::RegisterUse;
using check::SideKind;

// Bytes count from 1, and byte 1 is the lowest of the value. Node, index and sub are the same in
// each call, so all bytes made here belong to one object.
CanopenSide client_byte(int byte, int size) {
    CanopenSide side;
    side.kind = SideKind::SdoClientObject;
    side.node = 5;
    side.index = 0x2000;
    side.sub = 1;
    side.byte = byte;
    side.size = size;
    return side;
}

// A PDO is told by its identifier, an emergency by its node and index, and the unused fields stay
// 0. The expected texts show the same split: "RPDO 1 (0x181)" against "EMCY 1 (node 5, 0x1000)".
CanopenSide frame_byte(SideKind kind, int byte) {
    CanopenSide side;
    side.kind = kind;
    side.frame = 1;
    side.cob_id = kind == SideKind::Emergency ? 0 : 0x181;
    side.node = kind == SideKind::Emergency ? 5 : 0;
    side.index = kind == SideKind::Emergency ? 0x1000 : 0;
    side.byte = byte;
    return side;
}

// The high half comes first, in the order in which a register value is written: in 0x5678 the high
// side gets 0x56 and the low side 0x78.
RegisterUse use(std::uint16_t address, CanopenSide high, CanopenSide low) {
    RegisterUse u;
    u.address = address;
    u.high_side = high;
    u.low_side = low;
    return u;
}

struct Case {
    const char* name;
    std::vector<RegisterUse> uses;
    // Register values by address. An address left out counts as not read yet.
    std::map<std::uint16_t, std::uint16_t> values;
    std::string expected;  // the decoded text of the first use
};

TEST(JoinedValues, EachSourceJoinedFromItsBytesWhereverTheySit) {
    // A default side marks a register half that carries no byte of an object or frame.
    const CanopenSide none;
    const std::vector<Case> cases = {
        // Four bytes over two registers, the low bytes first.
        {"object in order",
         {use(10, client_byte(2, 4), client_byte(1, 4)),
          use(11, client_byte(4, 4), client_byte(3, 4))},
         {{10, 0x5678}, {11, 0x1234}},
         "node 5 0x2000 sub 1 = 0x12345678 (305419896)"},
        // The same object scattered: registers apart, bytes in either half.
        {"object scattered",
         {use(10, client_byte(1, 4), none), use(30, none, client_byte(2, 4)),
          use(20, client_byte(4, 4), client_byte(3, 4))},
         {{10, 0x7800}, {30, 0x0056}, {20, 0x1234}},
         "node 5 0x2000 sub 1 = 0x12345678 (305419896)"},
        {"object short of bytes",
         {use(10, client_byte(2, 4), client_byte(1, 4))},
         {{10, 0x5678}},
         "node 5 0x2000 sub 1: bytes 3, 4 not mapped"},
        {"object short of one byte",
         {use(10, none, client_byte(1, 2))},
         {{10, 0x5678}},
         "node 5 0x2000 sub 1: byte 2 not mapped"},
        {"object unread",
         {use(10, client_byte(2, 2), client_byte(1, 2))},
         {},
         "node 5 0x2000 sub 1 = ?"},
        // A size that is no size: as long as the bytes mapped.
        {"object without size",
         {use(10, client_byte(2, 0), client_byte(1, 0))},
         {{10, 0x0102}},
         "node 5 0x2000 sub 1 = 0x0102 (258)"},
        {"receive PDO",
         {use(40, frame_byte(SideKind::ReceivePdo, 1), frame_byte(SideKind::ReceivePdo, 2)),
          use(41, frame_byte(SideKind::ReceivePdo, 3), frame_byte(SideKind::ReceivePdo, 4))},
         {{40, 0x1234}, {41, 0x5678}},
         "RPDO 1 (0x181): 12 34 56 78 -- -- -- --"},
        {"transmit PDO, a byte unread",
         {use(50, frame_byte(SideKind::TransmitPdo, 2), frame_byte(SideKind::TransmitPdo, 1)),
          use(51, none, frame_byte(SideKind::TransmitPdo, 8))},
         {{50, 0xBBAA}},
         "TPDO 1 (0x181): AA BB -- -- -- -- -- ??"},
        {"emergency",
         {use(30, frame_byte(SideKind::Emergency, 1), frame_byte(SideKind::Emergency, 2))},
         {{30, 0x0010}},
         "EMCY 1 (node 5, 0x1000): 00 10 -- -- -- -- -- --"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JoinedSources sources = joined_sources(check::build_register_map(c.uses));
        // Each case describes a single object or frame, so the bytes of all its registers have to
        // end up in one source, however far apart they sit.
        ASSERT_EQ(sources.sources.size(), 1u);
        const RegisterValueOf value_of =
            [&](std::uint16_t address) -> std::optional<std::uint16_t> {
            // A lookup with find keeps an unread register apart from one that holds 0, which
            // operator[] would blur.
            const auto at = c.values.find(address);
            if (at == c.values.end())
                return std::nullopt;
            return at->second;
        };
        EXPECT_EQ(decoded_text(sources, {0}, value_of), c.expected);
    }
}

TEST(JoinedValues, RegisterOfTwoSourcesShowsBothAndParametersNone) {
    // Registers with communication parameters hold settings, not bytes of an object or frame, and
    // so give no source.
    CanopenSide parameter;
    parameter.kind = SideKind::CommunicationParameter;
    const std::vector<RegisterUse> uses = {
        use(1, parameter, parameter),
        use(10, frame_byte(SideKind::ReceivePdo, 1), client_byte(1, 1)),
    };
    const check::RegisterMap map = check::build_register_map(uses);
    const JoinedSources sources = joined_sources(map);
    // Whatever the address, the value is 0xAB07: the PDO takes AB from the high half and the
    // object 07 from the low half.
    const RegisterValueOf value_of = [](std::uint16_t) {
        return std::optional<std::uint16_t>(0xAB07);
    };

    // The parameter register adds nothing, and the two halves of register 10 add one source each.
    EXPECT_EQ(sources.sources.size(), 2u);
    EXPECT_EQ(decoded_text(sources, {0}, value_of), "");
    // The source of the high half comes first. The object is one byte long, so its value has two
    // hex digits.
    EXPECT_EQ(decoded_text(sources, {1, 1}, value_of),
              "RPDO 1 (0x181): AB -- -- -- -- -- -- --; node 5 0x2000 sub 1 = 0x07 (7)");
}

// The window gives the words of its language; the numbers stay as they are.
TEST(JoinedValues, WordsOfTheUsersLanguage) {
    // The last two texts are for one missing byte and for several; %1 is replaced by the byte
    // numbers.
    const JoinedWords german{"Knoten", "Sub", "eigenes", "Byte %1 nicht zugeordnet",
                             "Bytes %1 nicht zugeordnet"};
    const RegisterValueOf value_of = [](std::uint16_t) {
        return std::optional<std::uint16_t>(0x1234);
    };
    const JoinedSources whole =
        joined_sources(check::build_register_map({use(10, client_byte(2, 2), client_byte(1, 2))}));
    // Two registers with nothing in their high halves carry bytes 1 and 3 of a four-byte object.
    // Bytes 2 and 4 are missing, which calls for the plural text.
    const JoinedSources partial = joined_sources(check::build_register_map(
        {use(10, CanopenSide{}, client_byte(1, 4)), use(11, CanopenSide{}, client_byte(3, 4))}));

    EXPECT_EQ(decoded_text(whole, {0}, value_of, german), "Knoten 5 0x2000 Sub 1 = 0x1234 (4660)");
    EXPECT_EQ(decoded_text(partial, {0}, value_of, german),
              "Knoten 5 0x2000 Sub 1: Bytes 2, 4 nicht zugeordnet");
}

}  // namespace
}  // namespace plexor::live
