#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editors/model/table_grid.h"

namespace plexor::editors {

// Grid rows `first` to `last`, both included.
struct RowSpan {
    int first = 1;
    int last = 1;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// One cell an edit changed, with its text before and after.
struct CellChange {
    int row = 0;
    int column = 0;
    std::string before;
    std::string after;
};

// The undo history of one table grid: each step is one user action (typing
// into a cell, a paste, Delete, Cut, Delete Row, Insert Row). A step keeps
// only what it changed, so a Delete Row in a 1500-row table costs one row.
// The grid is clean while it holds what was loaded or last written.
class EditHistory {
  public:
    // The steps an action records after it has changed the grid. A step
    // that changed nothing is not kept.
    void cells_changed(std::vector<CellChange> changes);
    // `cells`: the deleted row as it was, column 0 first; `origin`: the
    // stored row it came from, which an undo gives back with the cells (the
    // frame definitions follow it).
    void row_deleted(int row, std::vector<std::string> cells, int origin);
    // `lost`: row R as it was before the insert pushed it out, and its origin.
    void row_inserted(int row, std::vector<std::string> lost, int lost_origin);

    bool can_undo() const { return done_ > 0; }
    bool can_redo() const { return done_ < steps_.size(); }
    // Undoes (redoes) the last undone step on `grid`; the rows it touched,
    // nothing when there is no step.
    std::optional<RowSpan> undo(TableGrid& grid);
    std::optional<RowSpan> redo(TableGrid& grid);
    // The step the next undo (redo) would apply deletes or inserts a row, so
    // that rows below it move.
    bool undo_moves_rows() const;
    bool redo_moves_rows() const;

    // Forgets every step: the grid was loaded.
    void clear();
    // The grid as it is now is what the document holds.
    void mark_clean() { clean_ = done_; }
    bool clean() const { return clean_ == done_; }

  private:
    struct Cells {
        std::vector<CellChange> changes;
    };
    struct DeletedRow {
        int row;
        std::vector<std::string> cells;
        int origin;
    };
    struct InsertedRow {
        int row;
        std::vector<std::string> lost;
        int lost_origin;
    };
    using Step = std::variant<Cells, DeletedRow, InsertedRow>;

    void push(Step step);

    // Each step is small, but a long session must not grow without end.
    static constexpr std::size_t kMaxSteps = 1000;

    std::vector<Step> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) are applied to the grid
    // The number of applied steps at which the grid is clean; none once that
    // state can no longer be reached by undo or redo.
    std::optional<std::size_t> clean_ = 0;
};

}  // namespace plexor::editors
