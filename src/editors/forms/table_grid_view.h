#pragma once

#include <QTableView>

#include "editors/forms/table_grid_model.h"

namespace plexor::editors {

// The grid ASG of a table form: one header row, the row-number column, the
// column tints and widths, a drop-down or check box where the column has one.
class TableGridView final : public QTableView {
  public:
    TableGridView(TableGridModel& model, QWidget* parent);

    // Ends an edit in progress, keeping what was typed.
    void commit_edit();
    // The grid row of the current cell (row 1 when there is none).
    int current_grid_row() const;
    // Hidden columns and widths as the grid has them now.
    void apply_columns();
    // The current cell back to row 1, first data column, scrolled to the top.
    void go_to_start();

  private:
    TableGridModel& model_;
};

}  // namespace plexor::editors
