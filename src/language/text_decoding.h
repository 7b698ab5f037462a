#pragma once

#include <string>
#include <string_view>

namespace plexor::language {

// Decodes the bytes of a language file to code points. A byte-order mark
// selects UTF-8, UTF-16 LE or UTF-16 BE (the mark itself is dropped); without
// one the bytes are Windows-1252. Malformed sequences become U+FFFD.
std::u32string decode_language_bytes(std::string_view bytes);

// Encodes code points as UTF-8.
std::string to_utf8(std::u32string_view text);

}  // namespace plexor::language
