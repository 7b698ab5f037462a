/*
 * Reads and writes the numbers of dictionary files. Resolving a node ID splits the value at each
 * plus sign, reads every term but the placeholder with parse_number, and writes the sum back
 * through hex_text or in decimal. Nothing here depends on the locale for letter case.
 */
#include "dictionary/numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace plexor::dictionary {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A bare "0x" is not hexadecimal; parse_number then tries it as decimal, stops at the "x" and
// refuses it.
bool is_hex(std::string_view text) {
    text = trimmed(text);
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

constexpr std::string_view kNodeId = "$nodeid";

std::size_t find_node_id(std::string_view text) {
    for (std::size_t i = 0; i + kNodeId.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < kNodeId.size() && same; ++j) {
            const char c = text[i + j];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == kNodeId[j];
        }
        if (same)
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::uint64_t> parse_number(std::string_view text) {
    text = trimmed(text);
    if (text.empty())
        return std::nullopt;
    int base = 10;
    if (is_hex(text)) {
        text.remove_prefix(2);
        // A leading zero means octal only if every digit fits: "010" is 8, but "089" is read as
        // decimal 89.
        base = 16;
    } else if (text.size() > 1 && text[0] == '0' &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        base = 8;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end must be reached, or "12abc" would pass as 12.
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> resolve_node_id(std::string_view value, std::uint8_t node_id) {
    if (find_node_id(value) == std::string_view::npos)
        return std::string(value);
    std::uint64_t sum = 0;
    bool hex = false;
    std::string_view rest = value;
    while (true) {
        const auto plus = rest.find('+');
        const std::string_view term = trimmed(rest.substr(0, plus));
        // The whole term must be the placeholder, so "$NODEID2" goes to parse_number and fails, as
        // does the empty term after a trailing plus.
        if (term.size() == kNodeId.size() && find_node_id(term) == 0) {
            sum += node_id;
        } else {
            const auto number = parse_number(term);
            if (!number)
                return std::nullopt;
            hex = hex || is_hex(term);
            sum += *number;
        }
        if (plus == std::string_view::npos)
            break;
        rest.remove_prefix(plus + 1);
    }
    // For node 5, "$NODEID+0x180" gives "0x185" and "$NODEID+384" gives "389".
    return hex ? "0x" + hex_text(sum, 0) : std::to_string(sum);
}

std::string hex_text(std::uint64_t value, int digits) {
    char text[24];
    // Writes no "0x" itself, so callers that want the prefix add it: 0x1A with four digits is
    // "001A".
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return out;
}

}  // namespace plexor::dictionary
