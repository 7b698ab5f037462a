/*
 * Copies text character by character and replaces those that HTML would read as markup; an
 * ampersand it adds is never escaped again. Apostrophes pass unchanged, so attribute values need
 * double quotes.
 */
#include "common/html_text.h"

namespace plexor {

void append_html_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

std::string html_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_html_escaped(out, text);
    return out;
}

}  // namespace plexor
