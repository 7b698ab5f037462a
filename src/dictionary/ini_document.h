#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/dictionary.h"

namespace plexor::dictionary {

struct IniKey {
    std::string name;  // in lower case: keys are read in any letter case
    std::string value;
    int line = 0;
};

struct IniSection {
    std::string name;  // as written between the brackets
    int line = 0;
    std::vector<IniKey> keys;  // in file order; a repeated key stands once, its last value

    const IniKey* find(std::string_view lower_name) const;
};

struct IniDocument {
    std::vector<IniSection> sections;  // in file order; a repeated section is merged into its first
    std::vector<DictionaryWarning> warnings;
};

struct IniRead {
    std::optional<IniDocument> document;
    std::optional<DictionaryError> error;  // the first line that cannot be read
};

// The sections and keys of an INI text, `file` naming it in warnings and the
// error. Comments start with ";" (or "#") at the start of a line, or with
// " ;" after a value. A line that is neither a section, a key=value line nor
// a comment is an error.
IniRead read_ini(std::string_view text, const std::string& file);

}  // namespace plexor::dictionary
