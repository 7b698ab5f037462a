/*
 * Keeps a linear undo history for a table grid and replays it both ways. An edit is recorded after
 * the grid has changed, as one variant step with what is needed to reverse and repeat it. `done_`
 * splits `steps_` into applied and undone steps: `undo` takes the step before that mark, `redo`
 * the one at it. Steps name rows by number, so they fit the grid only when applied strictly in
 * order.
 */
#include "editors/model/table_history.h"

#include <algorithm>
#include <utility>

namespace plexor::editors {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// Column 0 stays as the grid has it. The shorter row sets the end, so an empty `cells` writes
// nothing.
void put_row(TableGrid& grid, int row, const std::vector<std::string>& cells) {
    std::span<std::string> target = grid.row_cells(row);
    for (std::size_t column = 1; column < target.size() && column < cells.size(); ++column)
        target[column] = cells[column];
}

// `changes` must not be empty, as its front seeds both ends; `cells_changed` sees to that.
RowSpan rows_of(const std::vector<CellChange>& changes) {
    RowSpan span{changes.front().row, changes.front().row};
    for (const CellChange& change : changes) {
        span.first = std::min(span.first, change.row);
        span.last = std::max(span.last, change.row);
    }
    return span;
}

}  // namespace

void EditHistory::push(Step step) {
    // A new step ends the redo branch: with 5 steps and `done_` at 3, steps 3 and 4 go. A clean
    // mark at 5 goes with them, while one at 3 or below can still be reached.
    steps_.resize(done_);
    if (clean_ && *clean_ > done_)
        clean_.reset();
    steps_.push_back(std::move(step));
    ++done_;
    if (steps_.size() > kMaxSteps) {
        // Dropping the oldest step shifts every index down by one, so `done_` and the clean mark
        // follow. A mark at 0 meant the grid before that step, which no undo can now bring back.
        steps_.erase(steps_.begin());
        --done_;
        if (clean_)
            clean_ = *clean_ == 0 ? std::nullopt : std::optional<std::size_t>(*clean_ - 1);
    }
}

void EditHistory::cells_changed(std::vector<CellChange> changes) {
    std::erase_if(changes, [](const CellChange& change) { return change.before == change.after; });
    if (changes.empty())
        return;
    push(Cells{std::move(changes)});
}

void EditHistory::row_deleted(int row, std::vector<std::string> cells, int origin) {
    push(DeletedRow{row, std::move(cells), origin});
}

void EditHistory::row_inserted(int row, std::vector<std::string> lost, int lost_origin) {
    push(InsertedRow{row, std::move(lost), lost_origin});
}

std::optional<RowSpan> EditHistory::undo(TableGrid& grid) {
    if (!can_undo())
        return std::nullopt;
    --done_;
    return std::visit(Overloaded{
                          [&](const Cells& step) {
                              for (const CellChange& change : step.changes)
                                  grid.cell(change.row, change.column) = change.before;
                              return rows_of(step.changes);
                          },
                          [&](const DeletedRow& step) {
                              // Row R was emptied by the delete: the insert pushes out
                              // nothing that was there before.
                              Grid_Insert_Row(step.row, grid);
                              put_row(grid, step.row, step.cells);
                              grid.set_origin(step.row, step.origin);
                              return RowSpan{step.row, grid.rows()};
                          },
                          [&](const InsertedRow& step) {
                              Grid_Delete_Row(step.row, grid);
                              // The delete has moved the rows below up, so the last row is free
                              // for the one the insert pushed out.
                              put_row(grid, grid.rows(), step.lost);
                              grid.set_origin(grid.rows(), step.lost_origin);
                              return RowSpan{step.row, grid.rows()};
                          },
                      },
                      steps_[done_]);
}

std::optional<RowSpan> EditHistory::redo(TableGrid& grid) {
    if (!can_redo())
        return std::nullopt;
    const Step& step = steps_[done_];
    ++done_;
    return std::visit(Overloaded{
                          [&](const Cells& cells) {
                              for (const CellChange& change : cells.changes)
                                  grid.cell(change.row, change.column) = change.after;
                              return rows_of(cells.changes);
                          },
                          [&](const DeletedRow& deleted) {
                              Grid_Delete_Row(deleted.row, grid);
                              return RowSpan{deleted.row, grid.rows()};
                          },
                          [&](const InsertedRow& inserted) {
                              Grid_Insert_Row(inserted.row, grid);
                              return RowSpan{inserted.row, grid.rows()};
                          },
                      },
                      step);
}

bool EditHistory::undo_moves_rows() const {
    return can_undo() && !std::holds_alternative<Cells>(steps_[done_ - 1]);
}

bool EditHistory::redo_moves_rows() const {
    return can_redo() && !std::holds_alternative<Cells>(steps_[done_]);
}

void EditHistory::clear() {
    steps_.clear();
    done_ = 0;
    clean_ = 0;
}

}  // namespace plexor::editors
