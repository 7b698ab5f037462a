/*
 * Reads document texts as keywords, numbers and flags, with a missing text giving false or the
 * fallback.
 */
#include "compiler/document_values.h"

#include <algorithm>

#include "common/int_text.h"
#include "common/xml_doc.h"

namespace plexor::compiler {

bool upper_is(const FieldValue& value, std::string_view expected) {
    if (!value.present())
        return false;
    const std::string_view text = *value.text;
    if (text.size() != expected.size())
        return false;
    // Folds only a to z, and only in the value, so a lower-case letter in `expected` never
    // matches.
    return std::equal(text.begin(), text.end(), expected.begin(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

std::int32_t element_or(pugi::xml_node root, ParGenField field, std::int32_t fallback) {
    const auto text = child_text(root, field.name());
    return text ? int_text_or(*text, fallback) : fallback;
}

bool element_flag(pugi::xml_node root, ParGenField field) {
    const auto text = child_text(root, field.name());
    // Compares text, not a number: "01" leaves the flag unset.
    return text && *text == "1";
}

}  // namespace plexor::compiler
