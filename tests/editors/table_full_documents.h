#pragma once

// Every row of a table filled with a valid, plausible row, as a user with a
// full configuration would have it: for form renders, form tests and the
// benchmarks.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/document_specs.h"
#include "editors/model/table_document.h"
#include "editors/model/table_grid.h"

namespace plexor::editors::testing {

inline std::string hex_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

// Row i (1 to R) of a full table; addresses and registers never collide.
inline std::vector<std::string> full_row(const TableDescription& table, int i) {
    const std::string n = std::to_string(i);
    const auto* document = table.document;
    if (document == &documents::kSdo)
        return {std::to_string(1000 + i),
                "1",
                "2",
                i % 2 ? "ReadWrite" : "ReadOnly",
                std::to_string(1 + i % 127),
                hex_text(0x2000 + i),
                std::to_string(i % 256),
                i % 3 ? "2" : "4",
                "Remote value " + n};
    if (document == &documents::kSdoServer)
        return {std::to_string(1000 + i),
                "1",
                "2",
                i % 2 ? "ReadWrite" : "ReadOnly",
                hex_text(0x2000 + i % 0x4000),
                std::to_string(i % 256),
                i % 3 ? "2" : "4",
                "Object " + n};
    if (document == &documents::kNodeGuard)
        return {std::to_string(i), std::to_string(100 * i), "3", "Guarded node " + n};
    if (document == &documents::kEmcyDef)
        return {std::to_string(1 + i % 127), hex_text(0x1000 + i), "0x01", "Fault " + n};
    if (document == &documents::kRpdoDef)
        return {hex_text(0x200 + i), "8", "1000", "Receive PDO " + n};
    return {
        hex_text(0x180 + i), "8", std::to_string(100 + 4 * (i - 1)), "Y", i % 2 ? "Y" : "N", "500",
        "Transmit PDO " + n};
}

// Writes the table's document with all R rows used.
inline bool write_full_table(const TableDescription& table, const std::filesystem::path& file) {
    TableGrid grid(table);
    for (int row = 1; row <= grid.rows(); ++row) {
        const std::vector<std::string> cells = full_row(table, row);
        for (std::size_t c = 0; c < cells.size(); ++c)
            grid.cell(row, static_cast<int>(c) + 1) = cells[c];
    }
    return save_table(grid, file).ok;
}

}  // namespace plexor::editors::testing
