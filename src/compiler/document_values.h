#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "compiler/document_fields.h"

namespace plexor::compiler {

// Value lookups of the compiler's readers.

// The attribute in `slot` as integer text; `fallback` when the row does not
// have it or its text is not integer text.
inline std::int32_t field_or(RowFields row, std::size_t slot, std::int32_t fallback) {
    return row[slot].number.value_or(fallback);
}

// True when the attribute's text, upper-cased, is exactly `expected` (given in
// upper case); a missing attribute never is.
bool field_upper_is(RowFields row, std::size_t slot, std::string_view expected);

// A child element's text as integer text; `fallback` when the element is
// missing or its text is not integer text.
std::int32_t element_or(pugi::xml_node root, std::string_view name, std::int32_t fallback);

// A flag element: set exactly when its text is "1".
bool element_flag(pugi::xml_node root, std::string_view name);

}  // namespace plexor::compiler
