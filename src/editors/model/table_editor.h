#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/message.h"
#include "editors/model/document_stamp.h"
#include "editors/model/table_clipboard.h"
#include "editors/model/table_description.h"
#include "editors/model/table_grid.h"
#include "editors/model/table_history.h"
#include "editors/model/table_validation.h"
#include "workspace/workspace.h"

namespace plexor::editors {

// One cell of the grid: its row (1 to R) and column.
struct CellPlace {
    int row = 1;
    int column = 1;
    friend bool operator==(const CellPlace&, const CellPlace&) = default;
};

// What a table form does, without the form: each showing reloads the grid,
// OK validates and writes, Delete Row asks and shifts, Insert Row shifts.
// Every edit of the user goes through here, so that it can be undone and the
// cells that fail their checks are known as soon as they are typed. The form
// shows the grid and forwards its buttons and keys here.
class TableEditor {
  public:
    TableEditor(const TableDescription& description, const workspace::Workspace& ws);

    const TableDescription& description() const { return grid_.description(); }
    const TableGrid& grid() const { return grid_; }
    TableGrid& grid() { return grid_; }
    const std::string& text(int slot) const { return ws_.Lang_Table.text(slot); }
    std::filesystem::path document_path() const;

    // FormShow: the grid is rebuilt from the document of the active
    // configuration (the PDO tables first read the device type). Rows the
    // table cannot hold and a document that cannot be read are reported.
    // The undo history starts again and the grid is unmodified.
    void FormShow(MessageSink& messages);

    // Btn_OKClick: validation, then the document is written (an access
    // table's with the frame definitions carried along, as one set). True
    // when it was written and the form closes; otherwise the message was
    // shown and every cell is as it was. A blank row with data below it is
    // refused like a failing row, since writing would drop that data. When
    // another program changed one of the form's documents since FormShow
    // read it, nothing is written: the question names the document and, on
    // Yes, the grid is loaded again (the form's edits lost); on No the user
    // keeps editing.
    bool Btn_OKClick(MessageSink& messages);
    // The cell of the failure that refused the last OK; nothing when the
    // last OK wrote or failed to write.
    const std::optional<CellPlace>& refused_cell() const { return refused_cell_; }
    // The last OK found the documents changed by another program and, on the
    // user's Yes, loaded the grid again: the form shows it afresh.
    bool reloaded() const { return reloaded_; }

    // Btn_DelRowClick: asks, and on Yes deletes `row`. True when deleted.
    // The access tables' question also says how many Modbus registers are
    // defined on the row's frame: OK deletes them with it.
    bool Btn_DelRowClick(int row, MessageSink& messages);
    // Btn_InsRowClick: opens an empty row at `row` without asking.
    void Btn_InsRowClick(int row);

    // Typing into a cell. A list or check cell takes only one of its items
    // (letter case and surrounding blanks ignored) and stores the item as
    // the column spells it; other text leaves the cell as it was and the
    // refusal is returned. Blank text empties any cell.
    std::optional<Message> set_cell(int row, int column, std::string_view text);
    // Delete and Cut: the cells of `columns` in `rows` are emptied, as one
    // step of the undo history; a sorted view gives its rows one by one.
    void clear_cells(RowSpan rows, std::span<const int> columns);
    void clear_cells(std::span<const int> rows, std::span<const int> columns);
    // Ctrl+V: tab-separated lines from `first_row` down into `columns`. List
    // and check cells given text that is not one of their items keep what
    // they held. The notices say what did not fit and what was refused.
    struct Pasted {
        PasteResult result;
        std::vector<Message> notices;
    };
    Pasted paste(int first_row, std::span<const int> columns, std::string_view text);

    bool can_undo() const { return history_.can_undo(); }
    bool can_redo() const { return history_.can_redo(); }
    // The rows the undone (redone) step touched; nothing when there was none.
    std::optional<RowSpan> undo();
    std::optional<RowSpan> redo();
    // The next undo (redo) deletes or inserts a row: rows below it move.
    bool undo_moves_rows() const { return history_.undo_moves_rows(); }
    bool redo_moves_rows() const { return history_.redo_moves_rows(); }

    // The grid differs from the document as loaded or last written (an edit
    // undone back to that point is no change).
    bool modified() const { return !history_.clean(); }
    // Asked before a form with changes closes without writing: the question
    // Set Communication asks.
    Message leave_question() const;

    // The used rows that fail their checks, each with the cell of its first
    // failing check, and a blank row above data: the same checks as OK, kept
    // up to date after every edit. Nothing for a row that passes.
    const RowFailure* failure_in(int row) const;
    // Every failing cell of `row` (all its faults at once, each cell with
    // its own message; "already used" naming the row that uses the value),
    // and a blank row above data. Empty for a row that passes.
    std::span<const RowFailure> failures_of(int row) const;

    Message delete_question(int row) const;

    // Runs the checks again, their messages in the language of the moment.
    void refresh_failures();

  private:
    // The item `text` stands for in a list or check column; nothing when it
    // stands for none. Blank text stands for the empty cell.
    std::optional<std::string> item_of(int column, std::string_view text) const;
    Message not_an_item(int column, std::string_view text) const;
    void edited();
    // The documents FormShow reads: the table's, and for an access table the
    // definitions that name its rows.
    std::vector<std::filesystem::path> read_documents() const;
    bool saved_elsewhere(MessageSink& messages);
    void ask_to_reload(const std::filesystem::path& changed, MessageSink& messages);

    const workspace::Workspace& ws_;
    TableGrid grid_;
    EditHistory history_;
    std::optional<CellPlace> refused_cell_;
    std::vector<DocumentStamp> loaded_;
    bool reloaded_ = false;
    std::vector<RowFailure> failures_;
    // Per grid row, 1 + the index of its failure in failures_; 0 for none.
    std::vector<int> failure_of_row_;
    // Every failing cell, in row order, and per grid row the first of them
    // (1 + its index; 0 for none).
    std::vector<RowFailure> cell_failures_;
    std::vector<int> cells_of_row_;
};

// The refusal of a blank row `row` with data below it: the table's error
// prefix, the row, and the blank-row suffix.
RowFailure blank_row_failure(const TableDescription& table, const language::LangTable& lang,
                             int row);

}  // namespace plexor::editors
