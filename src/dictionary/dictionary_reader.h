#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"

namespace plexor::dictionary {

struct DictionaryRead {
    std::optional<Dictionary> dictionary;     // when the file could be read
    std::vector<DictionaryWarning> warnings;  // what was odd in it, read all the same
    std::optional<DictionaryError> error;     // why it could not be read
    bool ok() const { return dictionary.has_value(); }
};

// The object dictionary an EDS or DCF text describes, its $NODEID values
// resolved for `node_id`; `file` names the file in warnings and the error.
// Small faults of real files are read with a warning each; what cannot be
// read as objects (a line of no INI form, a section name or number that does
// not parse, an object without the keys its type needs) is refused at its
// line.
DictionaryRead read_dictionary(std::string_view text, const std::string& file,
                               std::uint8_t node_id);

// The same for a file on disk, named in messages as `shown_as` (its path
// when empty).
DictionaryRead read_dictionary_file(const std::filesystem::path& path, std::uint8_t node_id,
                                    const std::string& shown_as = {});

}  // namespace plexor::dictionary
