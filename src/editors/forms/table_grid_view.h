#pragma once

#include <QHeaderView>
#include <QTableView>
#include <vector>

#include "common/message.h"
#include "editors/forms/table_grid_model.h"
#include "workspace/workspace.h"

namespace plexor::editors {

// The grid ASG of a table form: one header row, the row-number column, the
// column tints and widths, a drop-down or check box where the column has one.
// It behaves as spreadsheet users expect: typing starts editing, F2 edits,
// Tab and the arrows move, Delete clears the selected cells, Ctrl+C and
// Ctrl+V copy and paste ranges as tab-separated text. Enter moves to the next
// cell and a double click on a header divider fits the column to its
// contents only while the two table settings of the options ask for it.
class TableGridView final : public QTableView {
  public:
    TableGridView(TableGridModel& model, const workspace::SoftwareSettings& settings,
                  const language::LangTable& lang, MessageSink& messages, QWidget* parent);

    bool editing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an edit in progress, keeping what was typed.
    void commit_edit();
    // The grid row of the current cell (row 1 when there is none).
    int current_grid_row() const;
    // Hidden columns and widths as the grid has them now.
    void apply_columns();
    // The current cell back to row 1, first data column, scrolled to the top.
    void go_to_start();

    void clear_selected_cells();
    void copy_selected_cells();
    void paste_cells();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Typed text too long for a cell is refused, with the message.
    void commitData(QWidget* editor) override;

  private:
    // The selected cells' bounding rectangle: grid rows and the shown data
    // columns; the current cell when nothing is selected.
    struct Range {
        int first_row = 1;
        int last_row = 1;
        std::vector<int> columns;
    };
    Range selected_range() const;
    // The shown data columns from `column` rightward.
    std::vector<int> shown_columns_from(int column) const;
    void move_to_next_cell();

    TableGridModel& model_;
    const workspace::SoftwareSettings& settings_;
    const language::LangTable& lang_;
    MessageSink& messages_;
    bool too_long_shown_ = false;  // one message for one refused edit
};

// The grid's header: a double click on a divider fits the column only while
// the setting allows it.
class TableHeaderView final : public QHeaderView {
  public:
    TableHeaderView(const workspace::SoftwareSettings& settings, QWidget* parent);

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const workspace::SoftwareSettings& settings_;
};

}  // namespace plexor::editors
