#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "editors/model/table_grid.h"

namespace plexor::editors {

// Shows a table's core grid to a view: model row i is grid row i + 1, model
// column c is grid column c. The cells stay in the grid; nothing is copied.
class TableGridModel final : public QAbstractTableModel {
  public:
    TableGridModel(TableGrid& grid, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    TableGrid& grid() { return grid_; }
    CellEditor editor_of(int column) const;
    static int grid_row(const QModelIndex& index) { return index.row() + 1; }

    void set_headers(const QStringList& headers);
    // Runs `rebuild`, which rebuilds the whole grid (a showing), as a reset.
    template <typename Rebuild>
    void rebuild(Rebuild&& rebuild) {
        beginResetModel();
        rebuild();
        endResetModel();
    }
    // Grid rows `first_row` to `last_row` changed (row moves, clearing, pasting).
    void rows_changed(int first_row, int last_row);

  private:
    TableGrid& grid_;
    QStringList headers_;
};

}  // namespace plexor::editors
