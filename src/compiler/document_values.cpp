#include "compiler/document_values.h"

#include <algorithm>

#include "common/int_text.h"
#include "common/xml_doc.h"

namespace plexor::compiler {

bool field_upper_is(RowFields row, std::size_t slot, std::string_view expected) {
    if (!row[slot].present())
        return false;
    const std::string_view text = *row[slot].text;
    if (text.size() != expected.size())
        return false;
    return std::equal(text.begin(), text.end(), expected.begin(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

std::int32_t element_or(pugi::xml_node root, std::string_view name, std::int32_t fallback) {
    const auto text = child_text(root, name);
    return text ? int_text_or(*text, fallback) : fallback;
}

bool element_flag(pugi::xml_node root, std::string_view name) {
    const auto text = child_text(root, name);
    return text && *text == "1";
}

}  // namespace plexor::compiler
