#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plexor::test_support {

// Name and value pairs, in the order they are written: the attributes of one
// table row, or the elements of ParGen.xml.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The text of a configuration document laid out as the editors write it: no
// XML declaration, the root element with one child per line (each indented by
// two blanks, an empty root closed in place), then at document level the
// version comment. `children` are XML texts of the root's child elements.
std::string configuration_document(std::string_view root, const std::vector<std::string>& children);

// A table document: one <row> element per entry, its attributes in order and
// their values escaped.
std::string table_document(std::string_view root, const std::vector<Attributes>& rows);

// A table document whose rows are given as attribute text (name="value" ...),
// for rows that no editor would write.
std::string table_document_from_text(std::string_view root,
                                     const std::vector<std::string>& row_attributes);

// ParGen.xml's shape: the root holding one element with text per entry.
std::string element_document(std::string_view root, const Attributes& elements);

// An element holding the given child elements (XML texts), laid out as the
// editors lay it out, for the documents with frames: <EMCY_ROW> and its <Dati>.
std::string element_with_children(std::string_view name, const std::vector<std::string>& children);

// One element <name attributes.../>, with its values escaped.
std::string empty_element(std::string_view name, const Attributes& attributes);

// Writes a table document (as table_document) to `file`.
void write_table_document(const std::filesystem::path& file, std::string_view root,
                          const std::vector<Attributes>& rows);

}  // namespace plexor::test_support
