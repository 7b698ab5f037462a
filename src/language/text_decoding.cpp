/*
 * Turns the bytes of a language file into code points, and code points back into UTF-8. A byte
 * order mark selects the UTF-8 or UTF-16 decoder and is cut off first; without one the bytes count
 * as Windows-1252. Malformed input does not stop the decoding: a bad sequence becomes U+FFFD and
 * the rest is still read. The functions keep no state between calls.
 */
#include "language/text_decoding.h"

#include <array>
#include <cstdint>

namespace plexor::language {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined map to the C1 control of the same value, as Windows does.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// char may be signed; without the cast a byte such as 0xE9 could turn negative and fail the range
// tests.
std::uint8_t byte_at(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

std::u32string decode_cp1252(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = byte_at(bytes, i);
        // Outside 0x80 to 0x9F a Windows-1252 byte equals its code point: 0xE9 is U+00E9.
        out.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

struct Utf8Lead {
    std::size_t length = 0;  // 0: not a lead byte
    char32_t bits = 0;       // the payload bits the lead byte carries
    char32_t min = 0;        // the smallest code point of that length
};

Utf8Lead utf8_lead(std::uint8_t lead) {
    // The high bits of the lead give the length. A continuation byte (0x80 to 0xBF) or a byte from
    // 0xF8 up matches none of the masks and ends with length 0.
    if ((lead & 0xE0) == 0xC0)
        return {2, char32_t{lead} & 0x1F, 0x80};
    if ((lead & 0xF0) == 0xE0)
        return {3, char32_t{lead} & 0x0F, 0x800};
    if ((lead & 0xF8) == 0xF0)
        return {4, char32_t{lead} & 0x07, 0x10000};
    return {};
}

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = byte_at(bytes, i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        const Utf8Lead form = utf8_lead(lead);
        if (form.length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const std::size_t length = form.length;
        char32_t cp = form.bits;
        std::size_t taken = 1;
        // Stops at the first byte that is not a continuation, so a cut sequence does not swallow
        // the next character: E2 82 41 gives U+FFFD and then "A".
        while (taken < length && i + taken < bytes.size() &&
               (byte_at(bytes, i + taken) & 0xC0) == 0x80) {
            cp = (cp << 6) | (byte_at(bytes, i + taken) & 0x3F);
            ++taken;
        }
        // The minimum rejects overlong forms: C0 80 yields 0, below 0x80. C3 A9 yields (3 << 6) |
        // 0x29 = U+00E9 and passes.
        const bool valid =
            taken == length && cp >= form.min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out.push_back(valid ? cp : kReplacement);
        i += taken;
    }
    return out;
}

std::u32string decode_utf16(std::string_view bytes, bool big_endian) {
    std::u32string out;
    out.reserve(bytes.size() / 2);
    const auto unit = [&](std::size_t i) -> char32_t {
        const char32_t first = byte_at(bytes, i);
        const char32_t second = byte_at(bytes, i + 1);
        return big_endian ? (first << 8) | second : (second << 8) | first;
    };
    const std::size_t count = bytes.size() / 2;  // an odd last byte is dropped
    for (std::size_t k = 0; k < count; ++k) {
        const char32_t u = unit(2 * k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < count) {
            const char32_t low = unit(2 * (k + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the extra step of k
                // skips the low half.
                out.push_back(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++k;
                continue;
            }
        }
        out.push_back(u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    return out;
}

}  // namespace

// The mark has to go: trimming a line removes only characters up to U+0020, so a leftover U+FEFF
// would keep the first line from starting with "STR".
std::u32string decode_language_bytes(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return decode_utf8(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return decode_utf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return decode_utf16(bytes.substr(2), true);
    return decode_cp1252(bytes);
}

std::string to_utf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace plexor::language
