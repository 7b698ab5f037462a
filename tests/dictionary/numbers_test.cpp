/*
 * Checks two conversions of dictionary texts, one to a number and one that fills in the node ID,
 * each from a table of inputs where an empty optional means the text is refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dictionary/numbers.h"

namespace {

using plexor::dictionary::parse_number;
using plexor::dictionary::resolve_node_id;

// A leading zero means octal only while the digits allow it: "010" is 8, but "09" is read as
// decimal 9.
TEST(DictionaryNumbers, ParseNumber_TakesTheNotationsOfCanopenFiles) {
    const struct {
        const char* text;
        std::optional<std::uint64_t> value;
    } cases[] = {
        {"0x1A00", 0x1A00},
        {"0X1a00", 0x1A00},
        {"6656", 6656},
        {" 7 ", 7},
        {"010", 8},
        {"0", 0},
        {"09", 9},
        {"0x", {}},
        {"", {}},
        {"7h", {}},
        {"-1", {}},
        {"0x1G", {}},
        {"0xFFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
        {"0x10000000000000000", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

// With node 5, 0x180 gives "0x185" but 64 gives "69"; a text without $NODEID comes back unchanged.
TEST(DictionaryNumbers, ResolveNodeId_AddsTheNodeInTheNotationOfTheSum) {
    const struct {
        const char* text;
        std::optional<std::string> resolved;
    } cases[] = {
        {"$NODEID+0x180", "0x185"}, {"0x180+$NODEID", "0x185"}, {"$nodeid + 0x600", "0x605"},
        {"$NODEID", "5"},           {"$NODEID+64", "69"},       {"0x00020192", "0x00020192"},
        {"text", "text"},           {"$NODEID*2", {}},          {"$NODEID+", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolve_node_id(c.text, 5), c.resolved) << c.text;
}

}  // namespace
