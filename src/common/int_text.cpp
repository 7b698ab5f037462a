/*
 * Parses in one pass: skip blanks, take one sign, detect the base, then add up the digits under a
 * limit that depends on base and sign. Any failure yields an empty result, which int_text_or turns
 * into the fallback.
 */
#include "common/int_text.h"

namespace plexor {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view strip_hex_prefix(std::string_view text, bool& is_hex) {
    is_hex = true;
    if (text.starts_with("0x") || text.starts_with("0X"))
        return text.substr(2);
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return text.substr(1);
    is_hex = false;
    return text;
}

}  // namespace

std::optional<std::int32_t> parse_int_text(std::string_view text) {
    // A plain loop: find_first_not_of compares each character through a
    // search of the one-character set, which costs more than the parse.
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ')
        ++blanks;
    // Also catches empty text, on which front() below would be undefined.
    if (blanks == text.size())
        return std::nullopt;
    text.remove_prefix(blanks);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    bool is_hex = false;
    const std::string_view digits = strip_hex_prefix(text, is_hex);
    // A lone sign or prefix such as "-" or "0x" ends here.
    if (digits.empty())
        return std::nullopt;

    // 64 bits hold every value we accept plus one more digit, so overflow is
    // detected before it can wrap.
    std::uint64_t magnitude = 0;
    // A negative decimal reaches one further: -2147483648 is accepted, 2147483648 is not.
    const std::uint64_t limit = is_hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (const char c : digits) {
        const int d = is_hex ? hex_digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * (is_hex ? 16 : 10) + static_cast<std::uint64_t>(d);
        if (magnitude > limit)
            return std::nullopt;
    }

    if (is_hex) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        // Two's complement negation in unsigned arithmetic, which cannot overflow: "-0x10" turns
        // 0x00000010 into 0xFFFFFFF0, that is -16.
        const std::uint32_t value = negative ? (~bits + 1u) : bits;
        return static_cast<std::int32_t>(value);
    }
    // Negated in 64 bits, because 2147483648 does not fit 32 signed bits before the minus is
    // applied.
    const std::int64_t signed_value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(signed_value);
}

std::int32_t int_text_or(std::string_view text, std::int32_t fallback) {
    return parse_int_text(text).value_or(fallback);
}

}  // namespace plexor
