#pragma once

#include <string>
#include <string_view>

namespace plexor {

// Appends `text` to `out` with the characters HTML reads as markup (& < > ")
// written as references, so that the text shows as it stands.
void append_html_escaped(std::string& out, std::string_view text);

std::string html_escaped(std::string_view text);

}  // namespace plexor
