#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plexor::update {

// An IPv4 address as the user wrote it: the four parts as texts (trimmed)
// and the octets they stand for.
struct IpParts {
    std::array<std::string, 4> parts;
    std::array<std::uint8_t, 4> octets{};

    // The address in dotted decimal, as the network functions read it.
    std::string dotted() const;
};

// Splits an address text at its first three dots, trimming every piece; each
// of the four parts is integer text ("10", "0x0A", "$FF") between 0 and 255.
// Nothing when the text has fewer dots or a part that is no such value; a
// fourth dot makes the last part unreadable.
std::optional<IpParts> Valid_IP(std::string_view text);

// The four address fields of the Ethernet dialog joined with "." as typed.
std::string joined_address(const std::array<std::string, 4>& fields);

}  // namespace plexor::update
