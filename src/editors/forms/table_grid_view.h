#pragma once

#include <QHeaderView>
#include <QTableView>
#include <functional>
#include <vector>

#include "common/message.h"
#include "editors/forms/table_grid_model.h"
#include "workspace/workspace.h"

namespace plexor::editors {

// The grid ASG of a table form: one header row, the row-number column, the
// column tints and widths, a drop-down or check box where the column has one.
// It behaves as spreadsheet users expect: typing starts editing, F2 edits,
// Tab and the arrows move, Delete clears the selected cells, Ctrl+C, Ctrl+X
// and Ctrl+V copy, cut and paste ranges as tab-separated text (a range is
// pasted as a range even into an open cell editor), Ctrl+Z undoes and
// Ctrl+Shift+Z or Ctrl+Y redoes. Enter moves to the next cell and a double
// click on a header divider fits the column to its contents only while the
// two table settings of the options ask for it. The last column takes the
// room a wider window gives. Cells that fail their
// column's check are framed in red, with the message as their tooltip.
// A click on a heading sorts the view by its column, ascending, descending,
// then in row order again; the grid's rows keep their order and numbers.
// What works on whole rows in their order (Insert Row, Delete Row, a paste
// of several lines, an undo or redo that moves rows) first shows the rows in
// row order again, the current cell staying on its row.
class TableGridView final : public QTableView {
  public:
    TableGridView(TableGridModel& model, const workspace::SoftwareSettings& settings,
                  const language::LangTable& lang, MessageSink& messages, QWidget* parent);

    using QTableView::edit;

    bool editing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an edit in progress, keeping what was typed.
    void commit_edit();
    // The grid row of the current cell (row 1 when there is none).
    int current_grid_row() const;
    // The current cell's column sorted next: ascending, descending, then
    // row order; another column's sort starts ascending.
    void cycle_sort();
    // The rows shown in row order again; true when they were sorted, and
    // then the hook below is told once the operation that asked is done.
    bool show_row_order();
    // Row order at once, with no word: a new showing.
    void forget_sort();
    // Told after an operation put the rows back in row order.
    void set_row_order_hook(std::function<void()> hook) { row_order_hook_ = std::move(hook); }
    // The hook is told.
    void row_order_shown() const;
    // Hidden columns and widths as the grid has them now.
    void apply_columns();
    // The current cell back to row 1, first shown data column, scrolled to
    // the top.
    void go_to_start();
    // The cell current and selected, its row scrolled into view; the first
    // shown data column when `column` is hidden or the row number.
    void show_cell(int grid_row, int column);

    void clear_selected_cells();
    void copy_selected_cells();
    void cut_selected_cells();
    void paste_cells();
    void undo();
    void redo();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // Typed text too long for a cell is refused, with the message.
    void commitData(QWidget* editor) override;

  private:
    // The selected cells' bounding rectangle as shown: its grid rows from
    // the top (in row order, or as sorted) and the shown data columns; the
    // current cell when nothing is selected.
    struct Range {
        std::vector<int> rows;
        std::vector<int> columns;
    };
    Range selected_range() const;
    // The shown data columns from `column` rightward.
    std::vector<int> shown_columns_from(int column) const;
    void move_to_next_cell();
    // The last shown column takes whatever room the others leave, never
    // less than its own width: a wider window widens the mnemonic.
    int last_shown_column() const;
    void fit_last_column();
    void show_notices(const std::vector<Message>& notices);
    // Ctrl+V in an open cell editor with a range on the clipboard.
    bool is_range_paste(const QEvent& event) const;

    TableGridModel& model_;
    const workspace::SoftwareSettings& settings_;
    const language::LangTable& lang_;
    MessageSink& messages_;
    bool too_long_shown_ = false;  // one message for one refused edit
    std::function<void()> row_order_hook_;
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
