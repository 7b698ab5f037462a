#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "common/message.h"
#include "editors/model/table_editor.h"

namespace plexor::editors {

// Shows a table's core grid to a view: model row i is grid row i + 1, model
// column c is grid column c. Sorted by a column, the model rows show the grid
// rows in the sorted order instead; the grid keeps its own order, which is
// the one written, and each row its number. The cells stay in the grid;
// nothing is copied.
// Every change goes through the core editor, which keeps the undo history
// and the failing cells; a cell that fails its check is reported under
// kFailingRole and its message is the cell's tooltip.
class TableGridModel final : public QAbstractTableModel {
  public:
    // True for every cell of a row that one of its checks refuses.
    static constexpr int kFailingRole = Qt::UserRole + 1;

    TableGridModel(TableEditor& editor, MessageSink& messages, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    TableEditor& editor() { return editor_; }
    const TableGrid& grid() const { return editor_.grid(); }
    CellEditor editor_of(int column) const;
    // The grid row a model row shows, and the model index showing a grid
    // row's cell.
    int grid_row(const QModelIndex& index) const { return grid_row(index.row()); }
    int grid_row(int model_row) const;
    QModelIndex index_of(int grid_row, int column) const;

    // Sorts the view by `column` (-1: row order again), taking the rows'
    // order from their cells as they are now; a later edit moves no row.
    // Persistent indexes (the current cell, the selection, an open editor)
    // stay on their grid rows. The grid, its undo history and whether it is
    // modified are not touched.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool sorted() const { return !order_.empty(); }
    // The grid rows from the top as sorted; empty in row order.
    const std::vector<int>& sorted_order() const { return order_; }

    // The column heads, and their hints (what a value must be).
    void set_headers(const QStringList& headers, const QStringList& hints = {});
    // Runs `rebuild`, which rebuilds the whole grid (a showing), as a reset;
    // the rows are shown in row order again.
    template <typename Rebuild>
    void rebuild(Rebuild&& rebuild) {
        beginResetModel();
        rebuild();
        order_.clear();
        model_row_of_.clear();
        endResetModel();
    }
    // Grid rows `first_row` to `last_row` changed (row moves, clearing,
    // pasting, undo). Since one edit can make a cell elsewhere fail or pass
    // (a duplicate), the marks of every row are refreshed too.
    void rows_changed(int first_row, int last_row);

  private:
    bool failing(int row, int column) const;
    const RowFailure* failure_at(int row, int column) const;

    TableEditor& editor_;
    MessageSink& messages_;
    QStringList headers_;
    QStringList hints_;
    // Sorted: the grid row of each model row, and the model row of each grid
    // row (index row - 1). Both empty in row order.
    std::vector<int> order_;
    std::vector<int> model_row_of_;
};

}  // namespace plexor::editors
