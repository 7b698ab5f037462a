#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plexor::dictionary {

// A number as CANopen files write it: decimal, hexadecimal after "0x" or
// "0X", octal after a leading "0"; blanks around it are allowed. Nothing for
// any other text or a value beyond 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view text);

// A value resolved for node `node_id`: "$NODEID+0x180" (or "0x180+$NODEID",
// "$NODEID") is the sum, written in hexadecimal when a term of it is, else in
// decimal; a value without $NODEID is returned as written. Nothing when
// $NODEID stands in a sum that does not parse.
std::optional<std::string> resolve_node_id(std::string_view value, std::uint8_t node_id);

// `text` with A-Z in lower case: keys, access types and file suffixes are
// compared in any letter case.
std::string ascii_lower(std::string_view text);

// "0x1A00": upper-case hexadecimal digits padded to `digits`.
std::string hex_text(std::uint64_t value, int digits);

}  // namespace plexor::dictionary
