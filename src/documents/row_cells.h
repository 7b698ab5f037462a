#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "documents/document_specs.h"

namespace plexor::documents {

// The cells of one row, in the spec's field order: the text of the row's
// first attribute of that name as pugixml holds it, nothing when the row has
// no such attribute. A row that is not an element has no cells.
using RowCells = std::span<const std::optional<std::string_view>>;

// Receives the rows of a table document as they are read.
class RowCellSink {
  public:
    virtual void row(bool is_element, RowCells cells) = 0;

  protected:
    ~RowCellSink() = default;
};

// Reads the child nodes of `parent` as rows of `spec`, the first
// kMostRowsKept of them handed to `sink` and the others counted in
// `not_kept`. False, with `error` saying where ("frame 2, row 7, attribute
// ..."), when a cell is longer than kMostCellBytes; `where` names the parent
// ("" for the root, "frame 2, " for a frame). Every reader of table rows,
// the editors' and the compiler's, reads them through this one walk.
bool read_row_cells(pugi::xml_node parent, const DocumentSpec& spec, std::string_view where,
                    RowCellSink& sink, std::size_t& not_kept, std::string& error);

}  // namespace plexor::documents
