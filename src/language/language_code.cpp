/*
 * Maps the name of a language to a two-letter code by a linear search through a fixed table.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "language/lang_table.h"

namespace plexor::language {

std::string_view language_code(std::string_view language) {
    // Language files are named after their language in that language; the
    // toolkit's translations by code.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kCodes{{
        {"Deutsch", "de"},    {"Italiano", "it"},   {"Français", "fr"},   {"Español", "es"},
        {"Português", "pt"},  {"Nederlands", "nl"}, {"Polski", "pl"},     {"Čeština", "cs"},
        {"Dansk", "da"},      {"Svenska", "sv"},    {"Suomi", "fi"},      {"Magyar", "hu"},
        {"Slovenčina", "sk"}, {"Türkçe", "tr"},     {"Русский", "ru"},    {"日本語", "ja"},
    }};
    // The names are compared byte for byte: "deutsch" or "Deutsch.lng" finds nothing.
    const auto found = std::find_if(kCodes.begin(), kCodes.end(),
                                    [language](const auto& entry) { return entry.first == language; });
    // "English" has no entry and takes the same path as an unknown name. The codes are string
    // literals, so the returned view stays valid.
    return found == kCodes.end() ? std::string_view{} : found->second;
}

}  // namespace plexor::language
