// Integer text: the reader against a second reading written straight from the
// rule, and what it accepts reads back the same in decimal and in hex.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/int_text.h"
#include "fuzz_check.h"

namespace {

// Reads in a fixed order: spaces, one optional sign, one optional hex prefix, then digits up to
// the end. Tabs are not skipped, and text with no digits, such as "" or "-$", gives nullopt.
std::optional<std::int32_t> by_the_rule(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            base = 16;
            text.remove_prefix(prefix.size());
            break;
        }
    }
    // from_chars takes no sign of its own, so a second one cannot slip through.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // An error covers a missing digit and a magnitude beyond 64 bits; the end test refuses
    // leftovers, so "12 " fails on its trailing space.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // Hex names a 32-bit pattern, not a magnitude: "0xFFFFFFFF" gives -1, and "-0xFFFFFFFF" wraps
    // round to 1.
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // Decimal must fit the signed range, so "-2147483648" passes and "2147483648" does not.
    if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
        return std::nullopt;
    // Negated in 64 bits, as 2147483648 has no positive int32_t form.
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

std::string hex_text(std::int32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    auto bits = static_cast<std::uint32_t>(value);
    std::string text = "0x00000000";
    // Fills eight digits from the right and stops before the "0x"; 26 becomes "0x0000001A" and -1
    // "0xFFFFFFFF".
    for (std::size_t i = text.size() - 1; i >= 2; --i, bits >>= 4)
        text[i] = kDigits[bits & 0xF];
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<std::int32_t> value = plexor::parse_int_text(text);

    FUZZ_CHECK(value == by_the_rule(text));
    if (value) {
        FUZZ_CHECK(plexor::parse_int_text(std::to_string(*value)) == value);
        FUZZ_CHECK(plexor::parse_int_text(hex_text(*value)) == value);
    }
    // Refused text must yield the fallback, accepted text its own value.
    FUZZ_CHECK(plexor::int_text_or(text, -1) == value.value_or(-1));
    return 0;
}
