#include "editors/model/table_description.h"

#include <algorithm>

namespace plexor::editors {

namespace {

// Trim's notion of a blank: the space and every control character.
bool is_trimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

bool is_blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), is_trimmed);
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace plexor::editors
