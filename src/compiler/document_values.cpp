#include "compiler/document_values.h"

#include <algorithm>

#include "common/int_text.h"
#include "common/xml_doc.h"

namespace plexor::compiler {

std::optional<std::string_view> attribute_view(RowView row, std::string_view name) {
    const RowAttribute* attribute = row.find(name);
    if (!attribute)
        return std::nullopt;
    return attribute->text;
}

std::int32_t attribute_or(RowView row, std::string_view name, std::int32_t fallback) {
    const RowAttribute* attribute = row.find(name);
    return attribute ? attribute->number.value_or(fallback) : fallback;
}

bool attribute_upper_is(RowView row, std::string_view name, std::string_view expected) {
    const auto text = attribute_view(row, name);
    if (!text || text->size() != expected.size())
        return false;
    return std::equal(text->begin(), text->end(), expected.begin(), [](char a, char b) {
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
