#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/xml_doc.h"
#include "documents/text_rows.h"
#include "editors/model/table_grid.h"

namespace plexor::editors {

// What loading found besides the cells it filled.
struct TableLoad {
    LoadStatus status = LoadStatus::Missing;
    std::string parse_error;  // where and why, when Malformed
    int rows_not_loaded = 0;  // child nodes after row R, which OK drops
};

// FormShow's loading: the grid is reset, its device-type columns set, then
// filled from the document: the i-th child node of the root (whatever its
// name) fills row i + 1, each column from its field as it stands, a missing
// attribute or a node that is not an element giving empty cells. A missing
// or malformed document leaves the grid empty.
TableLoad load_table(TableGrid& grid, const std::filesystem::path& file, std::int32_t device_type);
// The same from the document already loaded.
TableLoad load_table(TableGrid& grid, const LoadedDocument& document, std::int32_t device_type);

// The rows OK writes: one per used row, every field in the document's order
// (constant fields are filled in by the writer).
std::vector<documents::RowTexts> rows_to_save(const TableGrid& grid);

// Rebuilds and writes the table's document from the used rows.
WriteResult save_table(const TableGrid& grid, const std::filesystem::path& file);

}  // namespace plexor::editors
