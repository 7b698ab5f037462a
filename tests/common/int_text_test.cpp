#include "common/int_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace plexor {
namespace {

struct Case {
    std::string_view text;
    std::optional<std::int32_t> expected;
};

constexpr Case kCases[] = {
    {"0", 0},
    {"10", 10},
    {"   10", 10},           // leading blanks
    {"10 ", std::nullopt},   // nothing may follow, not even a blank
    {"\t10", std::nullopt},  // only the space counts as a blank
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+7", 7},
    {"-7", -7},
    {" -7", -7},
    {"- 7", std::nullopt},
    {"+", std::nullopt},
    {"$10", 16},
    {"x10", 16},
    {"X1f", 31},
    {"0x1F", 31},
    {"0XaB", 171},
    {"-$10", -16},  // sign before the prefix
    {"$-10", std::nullopt},
    {"0x", std::nullopt},
    {"$", std::nullopt},
    {"0xG", std::nullopt},
    {"12a", std::nullopt},
    {"2147483647", 2147483647},
    {"2147483648", std::nullopt},  // decimal overflow
    {"-2147483648", -2147483647 - 1},
    {"-2147483649", std::nullopt},
    {"0xFFFFFFFF", -1},  // 32-bit pattern, signed
    {"0x80000000", -2147483647 - 1},
    {"0x100000000", std::nullopt},
    {"00000000000000000000012", 12},
    {"1.5", std::nullopt},
    {"\xd9\xa3", std::nullopt},  // a non-ASCII digit
};

TEST(ParseIntText, FollowsTheIntegerTextRule) {
    for (const Case& c : kCases) {
        EXPECT_EQ(parse_int_text(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

TEST(IntTextOr, InvalidTextGivesTheCallersDefault) {
    EXPECT_EQ(int_text_or("", -1), -1);
    EXPECT_EQ(int_text_or("abc", 42), 42);
    EXPECT_EQ(int_text_or("0x10", 42), 16);
}

}  // namespace
}  // namespace plexor
