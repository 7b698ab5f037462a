/*
 * Carries out what a table form's buttons and keys ask for, on a grid held here in memory. Showing
 * the form stamps the documents, loads the grid, empties the undo history and runs the checks. An
 * edit records its step in the history, changes the cells and then calls edited(), which runs the
 * checks again. OK goes from checks to stamps to writing, and stops at the first of these that
 * objects. The failure lists and their per-row indexes are rebuilt together, so lookups by row
 * stay in step with the grid.
 */
#include "editors/model/table_editor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "editors/model/frame_define_carry.h"
#include "editors/model/par_gen_check.h"
#include "editors/model/table_document.h"
#include "editors/model/write_failure.h"
#include "workspace/device_type.h"

namespace plexor::editors {

namespace {

// The count goes in brackets after the path: with 3 rows dropped the message ends in " (3)".
Message rows_not_loaded(const TableDescription& table, const language::LangTable& lang,
                        const std::filesystem::path& file, int dropped) {
    const int slot = table.rows_not_loaded_slot();
    return warning_message(slot,
                           lang.text(slot) + file.string() + " (" + std::to_string(dropped) + ")");
}

Message unreadable_document(const TableDescription& table, const language::LangTable& lang,
                            const std::filesystem::path& file, const std::string& where) {
    const int slot = table.unreadable_slot();
    return warning_message(slot, lang.text(slot) + file.string() + " (" + where + ")");
}

// The result is a view into the caller's characters, so it must not outlive them. Text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// These spellings are what a check cell stores and what its refusal message lists.
constexpr std::string_view kCheckItems[] = {"Y", "N"};

}  // namespace

// The failure points at column 1, the key cell, because its being blank is what ends the used
// rows. The value checks.size() is one past the last index of the table's checks, so it matches
// none of them. For row 4 the message is the prefix, "4" and the suffix.
RowFailure blank_row_failure(const TableDescription& table, const language::LangTable& lang,
                             int row) {
    const int suffix = table.blank_row_slot();
    return RowFailure{row, static_cast<int>(table.checks.size()), 1,
                      error_message(suffix, lang.text(table.error_prefix_slot()) +
                                                std::to_string(row) + lang.text(suffix))};
}

TableEditor::TableEditor(const TableDescription& description, const workspace::Workspace& ws)
    : ws_(ws), grid_(description) {
    // Both indexes have one entry more than the grid has rows, so a row number from 1 to R is used
    // directly and entry 0 stays unused.
    failure_of_row_.assign(static_cast<std::size_t>(grid_.rows()) + 1, 0);
    cells_of_row_.assign(static_cast<std::size_t>(grid_.rows()) + 1, 0);
}

// Gives an empty path while no project is open. The description must have a document, since it is
// dereferenced unchecked.
std::filesystem::path TableEditor::document_path() const {
    if (!ws_.has_project())
        return {};
    return ws_.Project_Dir / description().document->file;
}

void TableEditor::FormShow(MessageSink& messages) {
    // The device type is read only for tables whose columns depend on it; the others load with 0.
    const std::int32_t device_type =
        description().device_type_columns
            ? workspace::read_device_type(ws_.Project_Files.File_ParGen)
            : 0;
    const std::filesystem::path file = document_path();
    // Stamped before they are read: a save by another program in between
    // then counts as a change, never passes unseen.
    loaded_.clear();
    for (const std::filesystem::path& read : read_documents())
        loaded_.push_back(stamp_document(read));
    const TableLoad load = load_table(grid_, file, device_type);
    // Steps recorded before the load describe cells that are gone, so the history is emptied once
    // the grid is filled. The checks run last because they need the loaded cells.
    history_.clear();
    refused_cell_.reset();
    refresh_failures();
    if (load.status == LoadStatus::Malformed)
        messages.show(unreadable_document(description(), ws_.Lang_Table, file, load.parse_error));
    if (load.rows_not_loaded > 0)
        messages.show(rows_not_loaded(description(), ws_.Lang_Table, file, load.rows_not_loaded));
}

bool TableEditor::Btn_OKClick(MessageSink& messages) {
    refused_cell_.reset();
    // Cleared on each OK, so that a reload answered on an earlier one is not reported again.
    reloaded_ = false;
    std::vector<RowFailure> failures = failing_rows(grid_, ws_.Lang_Table);
    // The blank row is looked for only when no row fails its own checks, so a failing row is
    // reported ahead of it.
    if (failures.empty()) {
        if (const int blank = grid_.blank_row_above_data())
            failures.push_back(blank_row_failure(description(), ws_.Lang_Table, blank));
    }
    if (!failures.empty()) {
        const RowFailure& first = failures.front();
        refused_cell_ = CellPlace{first.row, first.column};
        messages.show(first.message);
        return false;
    }
    // Compared before anything is written, since a write would replace what the other program
    // saved. OK is refused whether the user reloads or not.
    if (saved_elsewhere(messages))
        return false;
    // An access table is written together with its frame definitions. The stamps go along, so the
    // writer can itself report a changed document, which leads to the same reload question.
    if (const FrameKindSpec* frames = frames_defined_on(*description().document)) {
        const AccessWrite written = write_access_with_definitions(
            grid_, *frames, frame_define_paths(ws_.Project_Files, frames->kind), ws_.Lang_Table,
            system_file_system(), loaded_);
        if (written.changed) {
            ask_to_reload(*written.changed, messages);
            return false;
        }
        if (written.failure) {
            messages.show(*written.failure);
            return false;
        }
        if (written.notice)
            messages.show(*written.notice);
        return true;
    }
    const std::filesystem::path file = document_path();
    const WriteResult written = save_table(grid_, file);
    if (!written.ok) {
        messages.show(write_failure(file, written));
        return false;
    }
    // An unconfirmed write still counts as written: the message is shown and OK goes on to
    // succeed.
    if (written.unconfirmed)
        messages.show(unconfirmed_write(written, ws_.Lang_Table));
    history_.mark_clean();
    // Stamped anew after the write; with the old stamps the next OK would take this save for
    // another program's change.
    loaded_.clear();
    for (const std::filesystem::path& read : read_documents())
        loaded_.push_back(stamp_document(read));
    return true;
}

std::vector<std::filesystem::path> TableEditor::read_documents() const {
    std::vector<std::filesystem::path> files;
    if (!ws_.has_project())
        return files;
    files.push_back(document_path());
    // The definitions are stamped too, because a change to them matters to an access table even
    // when its own document is untouched.
    if (const FrameKindSpec* frames = frames_defined_on(*description().document))
        files.push_back(frame_define_paths(ws_.Project_Files, frames->kind).definition);
    return files;
}

// True means OK must stop, whichever answer the user gave to the question.
bool TableEditor::saved_elsewhere(MessageSink& messages) {
    const std::optional<std::filesystem::path> changed = changed_since(loaded_);
    if (!changed)
        return false;
    ask_to_reload(*changed, messages);
    return true;
}

void TableEditor::ask_to_reload(const std::filesystem::path& changed, MessageSink& messages) {
    Message question{
        MessageKind::Question, kChangedElsewhereSlot,
        text(kChangedElsewhereSlot) + changed.string() + " " + text(kReloadQuestionSlot)};
    // On Yes, FormShow replaces grid, history and stamps, so the edits are gone. On No the old
    // stamps stay, and the next OK makes the same comparison again.
    if (messages.ask(question)) {
        FormShow(messages);
        reloaded_ = true;
    }
}

Message TableEditor::delete_question(int row) const {
    const int slot = description().delete_question_slot();
    Message question{MessageKind::Question, slot, text(slot) + std::to_string(row)};
    if (const FrameKindSpec* frames = frames_defined_on(*description().document)) {
        // Registers are looked up by the row's origin, not its present place: after one row is
        // inserted above it, loaded row 4 stands at row 5 but its registers still belong to 4.
        const std::size_t going = registers_defined_on(
            *frames, frame_define_paths(ws_.Project_Files, frames->kind), grid_.origin(row));
        const int registers = description().registers_deleted_slot();
        question.text += "\n" + text(registers) + std::to_string(going);
    }
    return question;
}

bool TableEditor::Btn_DelRowClick(int row, MessageSink& messages) {
    if (!messages.ask(delete_question(row)))
        return false;
    // The cells and origin are copied into the history before the delete, which empties or
    // overwrites them; undo needs both.
    const std::span<const std::string> cells = grid_.row_cells(row);
    history_.row_deleted(row, std::vector<std::string>(cells.begin(), cells.end()),
                         grid_.origin(row));
    Grid_Delete_Row(row, grid_);
    edited();
    return true;
}

void TableEditor::Btn_InsRowClick(int row) {
    // Inserting pushes row R off the grid, so its cells and origin are what the history must keep
    // for undo.
    const std::span<const std::string> last = grid_.row_cells(grid_.rows());
    history_.row_inserted(row, std::vector<std::string>(last.begin(), last.end()),
                          grid_.origin(grid_.rows()));
    Grid_Insert_Row(row, grid_);
    edited();
}

// Two results must be told apart: an empty string means the cell is to be emptied, nothing means
// the text is refused. In a check column " y " is trimmed, compared as "Y" and returned as "Y";
// "x" is refused. Columns of other kinds take the text as it stands.
std::optional<std::string> TableEditor::item_of(int column, std::string_view text) const {
    const TableColumn& spec = description().columns[static_cast<std::size_t>(column)];
    std::span<const std::string_view> items;
    if (spec.editor == CellEditor::List)
        items = spec.items;
    else if (spec.editor == CellEditor::Check)
        items = kCheckItems;
    else
        return std::string(text);
    const std::string_view wanted = trimmed(text);
    if (wanted.empty())
        return std::string();
    const std::string upper = ascii_upper(wanted);
    for (const std::string_view item : items) {
        if (ascii_upper(item) == upper)
            return std::string(item);
    }
    return std::nullopt;
}

Message TableEditor::not_an_item(int column, std::string_view text) const {
    const TableColumn& spec = description().columns[static_cast<std::size_t>(column)];
    const std::span<const std::string_view> items =
        spec.editor == CellEditor::Check ? std::span<const std::string_view>(kCheckItems)
                                         : std::span<const std::string_view>(spec.items);
    std::string listed;
    for (const std::string_view item : items) {
        if (!listed.empty())
            listed += ", ";
        listed += item;
    }
    const int slot = description().not_an_item_slot();
    // The member text() is called through this because the parameter of the same name hides it.
    const std::string values[] = {this->text(description().header_slot(column)), listed,
                                  std::string(text)};
    return error_message(slot, with_values(this->text(slot), values));
}

// The length is checked first, then the item, and the cell is touched only when both pass. Typing
// "y" over "Y" in a check cell yields the same item, so it adds no undo step.
std::optional<Message> TableEditor::set_cell(int row, int column, std::string_view text) {
    if (!fits_in_cell(text))
        return too_long_for_cell(description(), row, ws_.Lang_Table);
    const std::optional<std::string> item = item_of(column, text);
    if (!item)
        return not_an_item(column, text);
    std::string& cell = grid_.cell(row, column);
    if (cell == *item)
        return std::nullopt;
    // Recorded while the cell still holds its old text, which the step needs beside the new one.
    history_.cells_changed({CellChange{row, column, cell, *item}});
    cell = *item;
    edited();
    return std::nullopt;
}

// Both ends count: rows 3 to 5 become the list 3, 4, 5.
void TableEditor::clear_cells(RowSpan rows, std::span<const int> columns) {
    std::vector<int> listed;
    for (int row = rows.first; row <= rows.last; ++row)
        listed.push_back(row);
    clear_cells(listed, columns);
}

void TableEditor::clear_cells(std::span<const int> rows, std::span<const int> columns) {
    std::vector<CellChange> changes;
    for (const int row : rows) {
        for (const int column : columns) {
            std::string& cell = grid_.cell(row, column);
            if (!cell.empty()) {
                changes.push_back(CellChange{row, column, std::move(cell), {}});
                // A moved-from string has unspecified contents, so it is emptied explicitly.
                cell.clear();
            }
        }
    }
    // When the cells were empty already, no step is added that would undo nothing.
    if (changes.empty())
        return;
    history_.cells_changed(std::move(changes));
    edited();
}

TableEditor::Pasted TableEditor::paste(int first_row, std::span<const int> columns,
                                       std::string_view text) {
    // The paste writes into a copy of the rows it may reach, so that what
    // changed, and what a list cell refuses, is known cell by cell.
    const int last_row = std::min(
        grid_.rows(), first_row + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    TableGrid scratch(description());
    for (int row = first_row; row <= last_row; ++row) {
        for (const int column : columns)
            scratch.cell(row, column) = grid_.cell(row, column);
    }
    Pasted pasted;
    pasted.result = paste_text(scratch, first_row, columns, text);
    std::vector<CellChange> changes;
    std::optional<Message> refused;
    for (int row = first_row; row < first_row + pasted.result.rows; ++row) {
        for (const int column : columns) {
            const std::string& given = scratch.cell(row, column);
            std::string& cell = grid_.cell(row, column);
            // Cells the paste left alone are equal in both grids and are skipped, so a loaded cell
            // holding no valid item is not refused for a paste that never touched it.
            if (given == cell)
                continue;
            std::optional<std::string> item = item_of(column, given);
            if (!item) {
                // Only the first refusal is kept, so a large paste gives one such notice rather
                // than one per cell.
                if (!refused)
                    refused = not_an_item(column, given);
                continue;
            }
            // The given text may differ yet stand for the item already there, as "y" does for "Y";
            // that is no change.
            if (*item != cell) {
                changes.push_back(CellChange{row, column, cell, *item});
                cell = std::move(*item);
            }
        }
    }
    // The whole paste is one undo step, and the checks run once for it.
    if (!changes.empty()) {
        history_.cells_changed(std::move(changes));
        edited();
    }
    if (std::optional<Message> cut = paste_left_out(pasted.result, grid_, ws_.Lang_Table))
        pasted.notices.push_back(std::move(*cut));
    if (std::optional<Message> too_long =
            paste_too_long(pasted.result, description(), ws_.Lang_Table))
        pasted.notices.push_back(std::move(*too_long));
    if (refused)
        pasted.notices.push_back(std::move(*refused));
    return pasted;
}

// The checks run again only when a step was undone; with an empty history nothing changes.
std::optional<RowSpan> TableEditor::undo() {
    const std::optional<RowSpan> rows = history_.undo(grid_);
    if (rows)
        edited();
    return rows;
}

std::optional<RowSpan> TableEditor::redo() {
    const std::optional<RowSpan> rows = history_.redo(grid_);
    if (rows)
        edited();
    return rows;
}

Message TableEditor::leave_question() const {
    return exit_without_saving(ws_.Lang_Table);
}

// Entries are stored plus one: 3 means failures_[2], and 0 means the row passes. The pointer is
// good only until the next refresh_failures(), which replaces the list.
const RowFailure* TableEditor::failure_in(int row) const {
    if (row < 1 || row > grid_.rows())
        return nullptr;
    const int index = failure_of_row_[static_cast<std::size_t>(row)];
    return index == 0 ? nullptr : &failures_[static_cast<std::size_t>(index - 1)];
}

// Relies on cell_failures_ being sorted by row, so a row's failures lie side by side. If row 7
// owns indexes 4 and 5, its entry is 5, the span begins at index 4 and stops before 6. The span
// lasts until the next refresh_failures().
std::span<const RowFailure> TableEditor::failures_of(int row) const {
    if (row < 1 || row > grid_.rows())
        return {};
    const int first = cells_of_row_[static_cast<std::size_t>(row)];
    if (first == 0)
        return {};
    const auto begin = cell_failures_.begin() + (first - 1);
    const auto end = std::find_if(begin, cell_failures_.end(),
                                  [row](const RowFailure& f) { return f.row != row; });
    return {begin, end};
}

void TableEditor::edited() {
    // After an edit the cell that refused the last OK may no longer be at fault or in the same
    // place.
    refused_cell_.reset();
    refresh_failures();
}

void TableEditor::refresh_failures() {
    // Only the entries set by the old failures are put back to 0, so this must come before the
    // list is replaced.
    for (const RowFailure& failure : failures_)
        failure_of_row_[static_cast<std::size_t>(failure.row)] = 0;
    failures_ = failing_rows(grid_, ws_.Lang_Table);
    if (const int blank = grid_.blank_row_above_data())
        failures_.push_back(blank_row_failure(description(), ws_.Lang_Table, blank));
    for (std::size_t i = 0; i < failures_.size(); ++i)
        failure_of_row_[static_cast<std::size_t>(failures_[i].row)] = static_cast<int>(i) + 1;

    // The same order holds for the second list: old entries are reset while the old failures are
    // still there to name their rows.
    for (const RowFailure& failure : cell_failures_)
        cells_of_row_[static_cast<std::size_t>(failure.row)] = 0;
    cell_failures_ = failing_cells(grid_, ws_.Lang_Table);
    if (const int blank = grid_.blank_row_above_data())
        cell_failures_.push_back(blank_row_failure(description(), ws_.Lang_Table, blank));
    // The blank row lies above rows with data: kept in row order.
    std::stable_sort(cell_failures_.begin(), cell_failures_.end(),
                     [](const RowFailure& a, const RowFailure& b) { return a.row < b.row; });
    // Walked backwards so that a row's first failure is written last and stays: for indexes 2 and
    // 3 on one row the entry becomes 4, then 3.
    for (std::size_t i = cell_failures_.size(); i-- > 0;)
        cells_of_row_[static_cast<std::size_t>(cell_failures_[i].row)] = static_cast<int>(i) + 1;
}

}  // namespace plexor::editors
