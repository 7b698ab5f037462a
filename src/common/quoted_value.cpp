/*
 * Walks the bytes of a value once, counting UTF-8 characters and noting where the first one beyond
 * the limit begins.
 */
#include "common/quoted_value.h"

namespace plexor {
namespace {

bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string quoted_value(std::string_view text) {
    std::size_t characters = 0;
    std::size_t cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continues_character(text[i]))
            continue;
        // With 45 characters, cut becomes the start of the 41st and is not moved by the later
        // ones.
        if (characters == kQuotedCharacters && cut == text.size())
            cut = i;
        ++characters;
    }
    if (characters <= kQuotedCharacters)
        return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, cut)) + "\u2026\" (" + std::to_string(characters) +
           " characters)";
}

}  // namespace plexor
