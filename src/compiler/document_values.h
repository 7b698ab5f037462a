#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <pugixml.hpp>

#include "compiler/document_rows.h"

namespace plexor::compiler {

// Value lookups of the compiler's readers. Attributes are found by exact name
// (first match).

// The attribute's text; nothing when the attribute is missing.
std::optional<std::string_view> attribute_view(RowView row, std::string_view name);

// The attribute as integer text; `fallback` when missing or not integer text.
std::int32_t attribute_or(RowView row, std::string_view name, std::int32_t fallback);

// True when the attribute's text, upper-cased, is exactly `expected` (given in
// upper case); a missing attribute never is.
bool attribute_upper_is(RowView row, std::string_view name, std::string_view expected);

// A child element's text as integer text; `fallback` when the element is
// missing or its text is not integer text.
std::int32_t element_or(pugi::xml_node root, std::string_view name, std::int32_t fallback);

// A flag element: set exactly when its text is "1".
bool element_flag(pugi::xml_node root, std::string_view name);

}  // namespace plexor::compiler
