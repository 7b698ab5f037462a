#include "update/valid_ip.h"

#include "common/int_text.h"

namespace plexor::update {

namespace {

// Trims as the address fields are read: blanks and control characters.
std::string_view trimmed(std::string_view text) {
    // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from counting as
    // blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string IpParts::dotted() const {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
           std::to_string(octets[2]) + "." + std::to_string(octets[3]);
}

std::optional<IpParts> Valid_IP(std::string_view text) {
    IpParts ip;
    std::string_view rest = trimmed(text);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos) {
            return std::nullopt;
        }
        ip.parts[i] = std::string(trimmed(rest.substr(0, dot)));
        rest = trimmed(rest.substr(dot + 1));
    }
    ip.parts[3] = std::string(rest);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::int32_t> value = parse_int_text(ip.parts[i]);
        // The range is checked on the 32-bit value, before the narrowing below, which would turn
        // 256 into 0.
        if (!value || *value < 0 || *value > 255) {
            return std::nullopt;
        }
        ip.octets[i] = static_cast<std::uint8_t>(*value);
    }
    return ip;
}

// Nothing is trimmed or checked here, so four empty fields give "...".
std::string joined_address(const std::array<std::string, 4>& fields) {
    return fields[0] + "." + fields[1] + "." + fields[2] + "." + fields[3];
}

}  // namespace plexor::update
