#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "eds/eds_model.h"

namespace plexor::eds {

// `value` as upper-case hexadecimal digits, padded with "0" to `digits`
// (no padding for 0: as many digits as the value needs).
std::string hex_digits(std::uint32_t value, int digits = 0);

// "[1A0F]": an object's section name.
std::string object_section(std::uint16_t index);

// "[1018sub4]", "[2100subC]": a sub-entry's section name, the sub-index
// without leading zeros.
std::string sub_section(std::uint16_t index, std::uint8_t sub);

// "key=value".
std::string key_line(std::string_view key, std::string_view value);

// The lines as the file holds them: each followed by CR LF, the last too.
std::string file_text(const EdsLines& lines);

}  // namespace plexor::eds
