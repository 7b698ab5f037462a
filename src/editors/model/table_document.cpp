/*
 * Moves table contents between a stored document and the grid, using the description's
 * column-to-field mapping and its optional row hooks. Loading clears the grid, applies the device
 * type, then fills rows from the top until the document or the grid runs out. Saving goes the
 * other way over the used rows and hands the finished texts to the document writer. Neither
 * direction validates values, so checks have to run before save_table.
 */
#include "editors/model/table_document.h"

#include <algorithm>
#include <utility>

namespace plexor::editors {

namespace {

void fill_row(TableGrid& grid, int row, documents::TextRow& stored) {
    const TableDescription& description = grid.description();
    std::span<std::string> cells = grid.row_cells(row);
    // The row keeps its position in the grid, with its cells as the reset left them.
    if (!stored.is_element)
        return;
    for (int column = 1; column < grid.columns(); ++column) {
        const int field = description.columns[static_cast<std::size_t>(column)].field;
        if (field == kNoField)
            continue;
        std::optional<std::string>& text = stored.cells[static_cast<std::size_t>(field)];
        // A field absent from the document leaves the cell's present content alone.
        if (text)
            cells[static_cast<std::size_t>(column)] = std::move(*text);
    }
    // Mapped texts have been moved out by now, so the hook should read only fields that no column
    // maps to, as the SDO client does with `conf`.
    if (description.unpack_row)
        description.unpack_row(stored, cells);
}

}  // namespace

TableLoad load_table(TableGrid& grid, const std::filesystem::path& file, std::int32_t device_type) {
    return load_table(grid, load_document(file), device_type);
}

TableLoad load_table(TableGrid& grid, const LoadedDocument& document, std::int32_t device_type) {
    grid.reset();
    grid.apply_device_type(device_type);
    documents::TextRows stored = documents::text_rows_of(document, *grid.description().document);
    TableLoad load;
    load.status = stored.status;
    load.parse_error = std::move(stored.parse_error);
    const int count = static_cast<int>(stored.rows.size());
    const int loaded = std::min(count, grid.rows());
    for (int i = 0; i < loaded; ++i) {
        fill_row(grid, i + 1, stored.rows[static_cast<std::size_t>(i)]);
        // Records the document row each grid row came from; here the two numbers are equal.
        grid.set_origin(i + 1, i + 1);
    }
    // Adds the rows beyond the grid to those the reader had already dropped: 1510 kept rows in a
    // 1500-row table, plus 5 not kept, give 15.
    load.rows_not_loaded = count - loaded + static_cast<int>(stored.rows_not_kept);
    return load;
}

std::vector<documents::RowTexts> rows_to_save(const TableGrid& grid) {
    const TableDescription& description = grid.description();
    const std::size_t field_count = description.document->fields.size();
    const int used_rows = grid.used_rows();
    std::vector<documents::RowTexts> rows(static_cast<std::size_t>(used_rows));
    for (int row = 1; row <= used_rows; ++row) {
        documents::RowTexts& texts = rows[static_cast<std::size_t>(row - 1)];
        texts.resize(field_count);
        const std::span<const std::string> cells = grid.row_cells(row);
        // Hidden columns are copied too, which is how their values survive a save on the other
        // device type.
        for (int column = 1; column < grid.columns(); ++column) {
            const int field = description.columns[static_cast<std::size_t>(column)].field;
            if (field != kNoField)
                texts[static_cast<std::size_t>(field)] = cells[static_cast<std::size_t>(column)];
        }
        // Runs after the plain copy, so a field the hook sets overrides a column's text.
        if (description.pack_row)
            description.pack_row(cells, texts);
    }
    return rows;
}

WriteResult save_table(const TableGrid& grid, const std::filesystem::path& file) {
    return documents::write_text_rows(file, *grid.description().document, rows_to_save(grid));
}

}  // namespace plexor::editors
