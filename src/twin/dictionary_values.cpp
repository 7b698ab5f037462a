/*
 * Works out the bytes a dictionary object holds at start-up. Strings are copied as text; numbers
 * are parsed into a 64-bit pattern and written out low byte first at the size of their data type.
 * An identity entry without a value of its own takes its number from the dictionary's header
 * fields.
 */
#include "twin/dictionary_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dictionary/data_types.h"
#include "dictionary/numbers.h"

namespace plexor::twin {
namespace {

constexpr std::uint16_t kIdentity = 0x1018;
constexpr std::uint16_t kReal32 = 0x0008;
constexpr std::uint16_t kVisibleString = 0x0009;
constexpr std::uint16_t kOctetString = 0x000A;
constexpr std::uint16_t kReal64 = 0x0011;
// An SDO server keeps an object in one store of at most this many bytes.
constexpr std::size_t kLargestObject = 255;

std::optional<std::uint64_t> identity_number(const dictionary::Dictionary& dictionary,
                                             std::uint8_t sub) {
    switch (sub) {
        case 1:
            return dictionary.vendor_number;
        case 2:
            return dictionary.product_number;
        case 3:
            return dictionary.revision_number;
        default:
            return std::nullopt;
    }
}

// An integer as written: a number, or a negative one in two's complement.
std::optional<std::uint64_t> integer_value(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '-') {
        const auto magnitude = dictionary::parse_number(std::string_view(text).substr(first + 1));
        // Subtracting from zero wraps: "-2" becomes 0xFFFFFFFFFFFFFFFE, whose low bytes are the
        // right two's complement at each smaller size.
        return magnitude ? std::optional(std::uint64_t{0} - *magnitude) : std::nullopt;
    }
    return dictionary::parse_number(text);
}

std::optional<std::uint64_t> real_bits(const std::string& text, bool single) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves `end` at the start when it found no number, which tells bad text from a real
    // zero.
    if (end == text.c_str())
        return std::nullopt;
    if (single) {
        // Narrowed to float first, because the low half of a double's bits is not the
        // single-precision value.
        const auto narrow = static_cast<float>(value);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &narrow, sizeof bits);
        return bits;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> start_up_bytes(const dictionary::Dictionary& dictionary,
                                                        std::uint16_t index,
                                                        const dictionary::SubObject& sub) {
    const std::optional<std::string>& text = sub.value();
    if (sub.data_type == kVisibleString || sub.data_type == kOctetString) {
        const std::string value = text.value_or("");
        // A string without text gives no bytes at all, unlike a number without a value, which
        // becomes zeros.
        if (value.empty())
            return std::nullopt;
        const std::size_t size = std::min(value.size(), kLargestObject);
        return std::vector<std::uint8_t>(value.begin(),
                                         value.begin() + static_cast<std::ptrdiff_t>(size));
    }
    const std::optional<int> size = dictionary::data_type_size(sub.data_type);
    if (!size)
        return std::nullopt;
    std::optional<std::uint64_t> value;
    // A written value goes before the identity numbers; those fill in only where the text is
    // absent.
    if (text && (sub.data_type == kReal32 || sub.data_type == kReal64))
        value = real_bits(*text, sub.data_type == kReal32);
    else if (text)
        value = integer_value(*text);
    else if (index == kIdentity)
        value = identity_number(dictionary, sub.sub);
    // Low byte first: 0x1234 in two bytes becomes 34 12. A missing or unreadable value leaves
    // zeros, and bytes past the eighth are zero because shifting a 64-bit value by 64 or more is
    // undefined.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i < 8 ? value.value_or(0) >> (8 * i) : 0);
    return bytes;
}

}  // namespace plexor::twin
