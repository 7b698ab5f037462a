#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plexor {

// At most this many characters of a value are quoted in a message.
inline constexpr std::size_t kQuotedCharacters = 40;

// A value in double quotes for a message: the whole value when it is short,
// otherwise its first 40 characters, "…" and its length, so that a huge
// attribute gives a message one can read ("\"0x2000AAAA…\" (5000000 characters)").
// Characters are counted as UTF-8, and none is cut in two.
std::string quoted_value(std::string_view text);

}  // namespace plexor
