/*
 * Formats the pieces of an EDS file, from hexadecimal numbers and section names to the joined
 * text.
 */
#include "eds/eds_text.h"

namespace plexor::eds {

std::string hex_digits(std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string reversed;
    // Digits come out lowest first and are reversed at the end: 0x1A with 4 digits collects "A100"
    // and returns "001A". Running at least once makes zero "0", not an empty string.
    do {
        reversed.push_back(kDigits[value & 0xFU]);
        value >>= 4;
    } while (value != 0);
    while (static_cast<int>(reversed.size()) < digits)
        reversed.push_back('0');
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string object_section(std::uint16_t index) {
    return "[" + hex_digits(index, 4) + "]";
}

std::string sub_section(std::uint16_t index, std::uint8_t sub) {
    return "[" + hex_digits(index, 4) + "sub" + hex_digits(sub) + "]";
}

std::string key_line(std::string_view key, std::string_view value) {
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

std::string file_text(const EdsLines& lines) {
    std::size_t size = 0;
    // Two more per line for CR LF, so the text is allocated once.
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace plexor::eds
