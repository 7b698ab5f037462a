/*
 * Checks how a value is quoted for messages: whole up to 40 characters, beyond that cut there and
 * followed by an ellipsis and the full length.
 */
#include "common/quoted_value.h"

#include <gtest/gtest.h>

#include <string>

namespace plexor {
namespace {

TEST(QuotedValue_Lengths, WholeUpToFortyCharactersThenCutWithTheLength) {
    const std::string forty(40, 'a');
    // Each accented letter takes two bytes, so this is 43 bytes but 41 characters. The cut falls
    // after the first accented letter, which must stay whole.
    const std::string accented = std::string(39, 'a') + "\xC3\xA9\xC3\xA9";  // 41 characters
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"0xZZ", "\"0xZZ\""},
        {forty, "\"" + forty + "\""},
        {forty + "b", "\"" + forty + "\u2026\" (41 characters)"},
        {std::string(5'000'000, 'x'),
         "\"" + std::string(40, 'x') + "\u2026\" (5000000 characters)"},
        {accented, "\"" + std::string(39, 'a') + "\xC3\xA9\u2026\" (41 characters)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoted_value(c.text), c.expected) << c.text.substr(0, 50);
}

}  // namespace
}  // namespace plexor
