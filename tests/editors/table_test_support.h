#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/message.h"
#include "editors/model/table_editor.h"
#include "editors/model/table_grid.h"
#include "editors/model/table_validation.h"
#include "language/lang_table.h"
#include "workspace/workspace.h"

namespace plexor::editors::testing {

namespace fs = std::filesystem;

// Cells of one row from column 1 onward.
using Cells = std::vector<std::string>;

// A configuration in a fresh folder of its own, with the English texts.
class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "plexor_tables_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        ws.Project_Dir = pattern;
        workspace::Set_Files(ws);
        language::Load_Default_Language(ws.Lang_Table);
    }
    void TearDown() override { fs::remove_all(ws.Project_Dir); }

    void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write_device_type(int type) {
        write(ws.Project_Files.File_ParGen, "<GeneralParameter><Device_Type>" +
                                                std::to_string(type) +
                                                "</Device_Type></GeneralParameter>");
    }

    workspace::Workspace ws;
};

// Fills rows 1, 2, ... with the cells given, from column 1.
inline void fill(TableGrid& grid, const std::vector<Cells>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.cell(static_cast<int>(r) + 1, static_cast<int>(c) + 1) = rows[r][c];
    }
}

// A row's cells from column 1 onward.
inline Cells cells_of(const TableGrid& grid, int row) {
    const auto cells = grid.row_cells(row);
    return Cells(cells.begin() + 1, cells.end());
}

// The validation message's text; empty when every used row passes.
inline std::string validation_text(const TableGrid& grid, const workspace::Workspace& ws) {
    const std::optional<Message> failure = Controllo_dati(grid, ws.Lang_Table);
    return failure ? failure->text : std::string();
}

}  // namespace plexor::editors::testing
