#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plexor {

// Reads the integer text that every editor and configuration document uses:
// optional leading blanks (the space character), an optional sign, then either
// decimal digits or hexadecimal digits after one of "$", "x", "X", "0x", "0X".
// Nothing may follow the digits. A decimal value must fit a signed 32-bit
// integer; a hexadecimal one must fit 32 bits unsigned and is taken as that bit
// pattern ("0xFFFFFFFF" is -1). Returns nothing for any other text.
std::optional<std::int32_t> parse_int_text(std::string_view text);

// The same, with the caller's default for text that is not integer text.
std::int32_t int_text_or(std::string_view text, std::int32_t fallback);

}  // namespace plexor
