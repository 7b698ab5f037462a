#pragma once

#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "compiler/document_fields.h"
#include "documents/document_specs.h"

namespace plexor::compiler {

// Value lookups of the compiler's readers.

// The field as integer text; `fallback` when the row does not have it or its
// text is not integer text.
template <class Document>
std::int32_t field_or(RowFields<Document> row, documents::Field<Document> field,
                      std::int32_t fallback) {
    return row.number(field).value_or(fallback);
}

// True when the value's text, upper-cased, is exactly `expected` (given in
// upper case); a missing value never is.
bool upper_is(const FieldValue& value, std::string_view expected);

template <class Document>
bool field_upper_is(RowFields<Document> row, documents::Field<Document> field,
                    std::string_view expected) {
    return upper_is(row[field], expected);
}

using ParGenField = documents::Field<documents::par_gen::Document>;

// A ParGen.xml element's text as integer text; `fallback` when the element is
// missing or its text is not integer text.
std::int32_t element_or(pugi::xml_node root, ParGenField field, std::int32_t fallback);

// A flag element: set exactly when its text is "1".
bool element_flag(pugi::xml_node root, ParGenField field);

}  // namespace plexor::compiler
