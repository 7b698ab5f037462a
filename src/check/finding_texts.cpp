/*
 * Builds a sentence from its language slot in one pass from left to right; inserted values are not
 * scanned again, so a "%1" inside a value stays as it is.
 */
#include "check/finding_texts.h"

namespace plexor::check {

std::string sentence(const language::LangTable& texts, Sentence which,
                     std::initializer_list<std::string_view> values) {
    const std::string& pattern = texts.text(static_cast<int>(which));
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            // A placeholder without a value is dropped from the text.
            if (index < values.size())
                out += *(values.begin() + index);
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace plexor::check
