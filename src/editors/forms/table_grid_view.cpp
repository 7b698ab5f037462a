/*
 * Drives the table grid on screen: editing, the clipboard, undo, sorting and column widths. Keys
 * reach keyPressEvent while no cell is being edited, and eventFilter when a cell editor is open.
 * Commands turn the selection into grid rows and shown columns, hand these to the core editor, and
 * then report the touched rows through the model. Sorting is steered by the header's sort
 * indicator, whose signal first commits an open edit and then sorts the model; forget_sort alone
 * bypasses it. Commands that need row order restore it before they change the grid, and tell the
 * hook afterwards.
 */
#include "editors/forms/table_grid_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "editors/forms/table_delegates.h"
#include "editors/model/table_clipboard.h"

namespace plexor::editors {

namespace {

constexpr int kRowHeight = 22;

QStringList items_of(const TableColumn& column) {
    QStringList items;
    // A string_view need not end in a null character, so its length is passed along.
    for (const std::string_view item : column.items)
        items.append(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    return items;
}

// The keypad modifier is masked out so that the keypad's Enter counts too; Shift+Enter or
// Ctrl+Enter does not.
bool is_enter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TableHeaderView::TableHeaderView(const workspace::SoftwareSettings& settings, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), settings_(settings) {}

void TableHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
    // With the setting off every double click on the header is swallowed, not only one on a
    // divider; the base class never sees it and so resizes nothing.
    if (!settings_.Double_Click_Auto_Size) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

TableGridView::TableGridView(TableGridModel& model, const workspace::SoftwareSettings& settings,
                             const language::LangTable& lang, MessageSink& messages,
                             QWidget* parent)
    : QTableView(parent), model_(model), settings_(settings), lang_(lang), messages_(messages) {
    setObjectName(QString::fromUtf8("ASG"));
    // Installed before anything below calls horizontalHeader(), since the settings and connections
    // made there belong to that one header object.
    setHorizontalHeader(new TableHeaderView(settings_, this));
    setModel(&model_);
    // Rows never change height: the view needs no per-row measuring, so a
    // 1500-row table shows as fast as a short one.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sorting shows the grid's rows in another order, never moves them. The
    // indicator starts cleared, so enabling sorting sorts nothing; a third
    // click on a heading clears it again (row order). An edit in progress
    // is ended before the rows move.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorClearable(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Connected before setSortingEnabled, which adds the view's own connection to this signal. Qt
    // calls slots in the order they were connected, so the edit is committed while its row is
    // still where the editor was opened.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { commit_edit(); });
    // This sorts at once by the present indicator; with section -1 the model's sort returns early.
    setSortingEnabled(true);
    // The current cell stays in sight wherever its row went.
    connect(&model_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);
    // A view does not take ownership of its delegates; the parent given here is what frees them.
    setItemDelegate(new GridCellDelegate(this));
    // Fitting resizes the last column, which raises this signal again; the test stops that from
    // recursing. It also lets the user drag the last column to a width of their own until the next
    // fit.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
        if (column != last_shown_column())
            fit_last_column();
    });

    const std::vector<TableColumn>& columns = model_.grid().description().columns;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c);
        // A column's own delegate takes precedence over the general one set above, which is left
        // to serve the text and row-number columns.
        if (columns[c].editor == CellEditor::List)
            setItemDelegateForColumn(column, new ListCellDelegate(items_of(columns[c]), this));
        else if (columns[c].editor == CellEditor::Check)
            setItemDelegateForColumn(column, new CheckCellDelegate(this));
    }
    apply_columns();
}

void TableGridView::commit_edit() {
    if (!editing())
        return;
    // The open editor is found as the current index's widget, so this must run before the current
    // cell changes. commitData is the override below, so text that is too long is refused here
    // too; NoHint then closes the editor without moving on.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TableGridView::current_grid_row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? model_.grid_row(current) : 1;
}

void TableGridView::cycle_sort() {
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : 1;
    // Only the indicator is set here; its signal does the sorting. With column 3 current, repeated
    // calls give 3 ascending, 3 descending, then -1 for row order.
    QHeaderView& header = *horizontalHeader();
    if (header.sortIndicatorSection() != column)
        header.setSortIndicator(column, Qt::AscendingOrder);
    else if (header.sortIndicatorOrder() == Qt::AscendingOrder)
        header.setSortIndicator(column, Qt::DescendingOrder);
    else
        header.setSortIndicator(-1, Qt::AscendingOrder);
}

bool TableGridView::show_row_order() {
    if (!model_.sorted())
        return false;
    // The signal is handled before this call returns, so an open edit is committed and the rows
    // are in row order by the time the caller goes on. A caller that gets true owes a call to
    // row_order_shown.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    return true;
}

void TableGridView::forget_sort() {
    {
        // With the signal blocked neither the commit nor the view's own sort runs, so the model is
        // sorted directly below. The block ends with its scope, before the model announces its new
        // layout.
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    }
    model_.sort(-1);
    horizontalHeader()->viewport()->update();
}

void TableGridView::row_order_shown() const {
    if (row_order_hook_)
        row_order_hook_();
}

void TableGridView::apply_columns() {
    const TableGrid& grid = model_.grid();
    for (int column = 0; column < grid.columns(); ++column) {
        setColumnWidth(column, grid.width(column));
        setColumnHidden(column, grid.hidden(column));
    }
    // Done after the loop, because hiding or showing a column changes both the room left and which
    // column is last.
    fit_last_column();
    // The scroll bars follow the new widths before the first paint.
    updateGeometries();
}

int TableGridView::last_shown_column() const {
    const std::vector<int> shown = shown_columns_from(1);
    // With every data column hidden, the row-number column counts as the last one.
    return shown.empty() ? 0 : shown.back();
}

void TableGridView::fit_last_column() {
    const int last = last_shown_column();
    int others = 0;
    for (int column = 0; column < last; ++column) {
        if (!isColumnHidden(column))
            others += columnWidth(column);
    }
    // In a viewport 800 wide with 500 taken by the others, a last column of width 200 grows to
    // 300. At 600 the room is only 100, so it keeps 200 and the view scrolls sideways.
    const int room = viewport()->width() - others;
    // The grid's width is the lower bound, not the present one on screen; otherwise a column once
    // widened could not shrink back with the window.
    const int width = std::max(model_.grid().width(last), room);
    if (columnWidth(last) != width)
        setColumnWidth(last, width);
}

void TableGridView::resizeEvent(QResizeEvent* event) {
    // The base class settles its geometry first, and the fit then measures the resulting viewport.
    QTableView::resizeEvent(event);
    fit_last_column();
}

void TableGridView::go_to_start() {
    const std::vector<int> shown = shown_columns_from(1);
    setCurrentIndex(model_.index_of(1, shown.empty() ? 1 : shown.front()));
    scrollToTop();
}

void TableGridView::show_cell(int grid_row, int column) {
    // The edit belongs to the cell that is current now, and commit_edit finds its editor through
    // that cell, so it must end before the current cell moves.
    commit_edit();
    const std::vector<int> shown = shown_columns_from(1);
    if (column < 1 || isColumnHidden(column))
        column = shown.empty() ? 1 : shown.front();
    // A row out of range goes to the nearest end: in a table of 1500 rows, 0 becomes 1 and 2000
    // becomes 1500. The table needs at least one row, as clamp requires its bounds in order.
    const QModelIndex cell = model_.index_of(std::clamp(grid_row, 1, model_.rowCount()), column);
    setCurrentIndex(cell);
    scrollTo(cell, QAbstractItemView::PositionAtCenter);
    setFocus(Qt::OtherFocusReason);
}

std::vector<int> TableGridView::shown_columns_from(int column) const {
    std::vector<int> columns;
    // Starting no lower than 1 keeps the row-number column out of every range built from this
    // list.
    for (int c = std::max(column, 1); c < model_.columnCount(); ++c) {
        if (!isColumnHidden(c))
            columns.push_back(c);
    }
    return columns;
}

// Unselected cells inside the rectangle are included: model cells (1, 1) and (4, 3) alone give
// model rows 1 to 4 and columns 1 to 3. The model rows become grid rows last, so under a sort the
// row list may be neither ascending nor contiguous.
TableGridView::Range TableGridView::selected_range() const {
    QModelIndexList cells = selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    Range range;
    if (cells.isEmpty()) {
        // Row 1 with no columns: rows is never empty, which callers rely on when they take its
        // front or its smallest and largest row.
        range.rows.push_back(1);
        return range;
    }
    int first_row = INT_MAX;
    int last_row = 0;
    int first_column = INT_MAX;
    int last_column = 0;
    for (const QModelIndex& cell : cells) {
        first_row = std::min(first_row, cell.row());
        last_row = std::max(last_row, cell.row());
        first_column = std::min(first_column, cell.column());
        last_column = std::max(last_column, cell.column());
    }
    for (int model_row = first_row; model_row <= last_row; ++model_row)
        range.rows.push_back(model_.grid_row(model_row));
    // Hidden columns between the two edges are skipped, so a command does not touch cells the user
    // cannot see. The list is empty when only the row-number column is in the range.
    for (const int column : shown_columns_from(first_column)) {
        if (column <= last_column)
            range.columns.push_back(column);
    }
    return range;
}

void TableGridView::clear_selected_cells() {
    const Range range = selected_range();
    model_.editor().clear_cells(range.rows, range.columns);
    // Under a sort the rows may come as 7, 2, 5; rows_changed wants the lowest and highest, here 2
    // and 7.
    const auto [first, last] = std::minmax_element(range.rows.begin(), range.rows.end());
    model_.rows_changed(*first, *last);
}

// The rows as shown, top to bottom: what the user sees is what a
// spreadsheet gets.
void TableGridView::copy_selected_cells() {
    const Range range = selected_range();
    // With no data column in the range the clipboard keeps what it had.
    if (range.columns.empty())
        return;
    std::string text;
    // Called for one row at a time, since the rows of a sorted selection need not adjoin in the
    // grid and cannot be given as one span.
    for (const int row : range.rows)
        text += copied_text(model_.grid(), row, row, range.columns);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TableGridView::cut_selected_cells() {
    // The copy reads the cells from the grid, so it has to come before they are cleared.
    copy_selected_cells();
    clear_selected_cells();
}

void TableGridView::paste_cells() {
    const Range range = selected_range();
    // Only the top left of the selection counts: the columns run on to the table's right edge, and
    // the text decides how much is filled. Being a grid row, first_row still names the same row
    // after the sort is undone below.
    const int first_row = range.rows.front();
    const std::vector<int> columns =
        shown_columns_from(range.columns.empty() ? 1 : range.columns.front());
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    // Lines go into the rows below in row order, the order they are written.
    const bool reordered = pasted_lines(text) > 1 && show_row_order();
    const TableEditor::Pasted pasted = model_.editor().paste(first_row, columns, text);
    // Three rows pasted at row 5 report rows 5 to 7; a paste that changed no row reports nothing.
    if (pasted.result.rows > 0)
        model_.rows_changed(first_row, first_row + pasted.result.rows - 1);
    if (reordered)
        row_order_shown();
    // Shown last, when the view and the hook already reflect the paste.
    show_notices(pasted.notices);
}

void TableGridView::show_notices(const std::vector<Message>& notices) {
    for (const Message& notice : notices)
        messages_.show(notice);
}

void TableGridView::undo() {
    // Text still being typed is committed first, so it goes to the core editor before the history
    // is stepped back.
    commit_edit();
    // Asked before undo(), because the question is about the step that is next in line. The &&
    // leaves a sort alone when that step moves no rows.
    const bool reordered = model_.editor().undo_moves_rows() && show_row_order();
    if (const std::optional<RowSpan> rows = model_.editor().undo())
        model_.rows_changed(rows->first, rows->last);
    if (reordered)
        row_order_shown();
}

void TableGridView::redo() {
    commit_edit();
    // As in undo, the next step is examined before redo() uses it up.
    const bool reordered = model_.editor().redo_moves_rows() && show_row_order();
    if (const std::optional<RowSpan> rows = model_.editor().redo())
        model_.rows_changed(rows->first, rows->last);
    if (reordered)
        row_order_shown();
}

void TableGridView::move_to_next_cell() {
    // Calls the override below, so the step passes over the row-number column.
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

bool TableGridView::is_range_paste(const QEvent& event) const {
    // Qt sends ShortcutOverride ahead of the key press; both must be recognised, so that the paste
    // reaches the cell editor's filter as a key press and not as a shortcut elsewhere.
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    if (!static_cast<const QKeyEvent&>(event).matches(QKeySequence::Paste))
        return false;
    return holds_range(QGuiApplication::clipboard()->text().toStdString());
}

bool TableGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The cell editor's own Ctrl+V would put a whole range into one cell.
    if (QWidget* editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

bool TableGridView::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    // One cell copied from a spreadsheet ends with a line break, which a
    // cell cannot hold: the open editor gets the value alone.
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (line != nullptr && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        const QString text = QGuiApplication::clipboard()->text();
        // Only a single value with a trailing line break is handled here: "12" followed by a line
        // break is inserted as 12, replacing any selected text. Without the break the editor's own
        // paste does the work, and a range falls through to the test below.
        if (!holds_range(text.toStdString()) && text.endsWith(QLatin1Char('\n'))) {
            QString value = text;
            while (value.endsWith(QLatin1Char('\n')) || value.endsWith(QLatin1Char('\r')))
                value.chop(1);
            line->insert(value);
            return true;
        }
    }
    if (editor != nullptr && editor == indexWidget(currentIndex()) && is_range_paste(*event)) {
        event->accept();
        // ShortcutOverride is only accepted, which makes Qt deliver the key press; the paste runs
        // on that second event, and so once. Returning true for both keeps the editor from pasting
        // as well.
        if (event->type() == QEvent::KeyPress) {
            // What was typed into the cell gives way to the range, which
            // starts at this cell.
            QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            setFocus(Qt::OtherFocusReason);
            paste_cells();
        }
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void TableGridView::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited these keys are left to the base class, so Delete or Ctrl+Z does
    // not act on the whole grid.
    if (!editing()) {
        if (event->matches(QKeySequence::Copy)) {
            copy_selected_cells();
            return;
        }
        if (event->matches(QKeySequence::Cut)) {
            cut_selected_cells();
            return;
        }
        if (event->matches(QKeySequence::Undo)) {
            undo();
            return;
        }
        // The standard Redo key differs between platforms, so both common combinations are
        // accepted everywhere.
        const bool redo_key =
            (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier) ||
            (event->key() == Qt::Key_Z &&
             event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier));
        if (event->matches(QKeySequence::Redo) || redo_key) {
            redo();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            paste_cells();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            clear_selected_cells();
            return;
        }
        if (is_enter(*event)) {
            // Enter either moves on, or opens the cell as F2 does.
            if (settings_.enable_jump_field_tables)
                move_to_next_cell();
            else
                edit(currentIndex(), EditKeyPressed, event);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            // Outside an edit Escape is the form's Cancel, which asks first
            // when the table has changes.
            event->ignore();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// The row-number column is never a stop for the keyboard.
QModelIndex TableGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The base class may land on column 0, which is enabled though not selectable; only that case
    // is corrected below.
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!next.isValid() || next.column() != 0)
        return next;
    if (action == MovePrevious) {
        // Going back from the first data column of row 4 lands on column 0 of row 4 and is sent to
        // the last shown column of row 3. From the top row the cursor stays where it is.
        const int row = next.row() - 1;
        if (row < 0)
            return currentIndex();
        const std::vector<int> columns = shown_columns_from(1);
        return model_.index(row, columns.empty() ? 1 : columns.back());
    }
    // Any other move keeps the row it reached and takes its first data column, so Left from that
    // column goes nowhere.
    return model_.index(next.row(), shown_columns_from(1).front());
}

void TableGridView::commitData(QWidget* editor) {
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    // Only a line edit is measured; other editors commit straight away. Text that does not fit
    // never reaches the model, so the cell keeps its old value.
    if (line == nullptr || fits_in_cell(line->text().toStdString())) {
        QTableView::commitData(editor);
        return;
    }
    // Shown once the editor is closed: a box shown now would take the focus
    // from the editor, which commits it again.
    if (!too_long_shown_) {
        // Cleared only after show returns, so further commits of the same edit until then queue no
        // second message.
        too_long_shown_ = true;
        // Built now and captured by value, as the current row may have changed by the time the
        // timer fires.
        const Message refused =
            too_long_for_cell(model_.grid().description(), current_grid_row(), lang_);
        QTimer::singleShot(0, this, [this, refused] {
            messages_.show(refused);
            too_long_shown_ = false;
        });
    }
}

void TableGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Enter ends an edit with this hint; with the setting on it also moves on.
    if (hint == QAbstractItemDelegate::SubmitModelCache && settings_.enable_jump_field_tables) {
        // Closed before the move, so that the current cell changes with no editor open; NoHint
        // asks the base class for no step of its own.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        move_to_next_cell();
        return;
    }
    // Other hints, such as Tab's step to the next cell, are left to the base class, which finds
    // its target through moveCursor.
    QTableView::closeEditor(editor, hint);
}

}  // namespace plexor::editors
