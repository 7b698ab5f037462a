#include "editors/forms/table_grid_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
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
    for (const std::string_view item : column.items)
        items.append(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
    return items;
}

bool is_enter(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TableHeaderView::TableHeaderView(const workspace::SoftwareSettings& settings, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), settings_(settings) {}

void TableHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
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
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);

    const std::vector<TableColumn>& columns = model_.grid().description().columns;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int column = static_cast<int>(c);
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
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TableGridView::current_grid_row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? TableGridModel::grid_row(current) : 1;
}

void TableGridView::apply_columns() {
    const TableGrid& grid = model_.grid();
    for (int column = 0; column < grid.columns(); ++column) {
        setColumnWidth(column, grid.width(column));
        setColumnHidden(column, grid.hidden(column));
    }
    // The scroll bars follow the new widths before the first paint.
    updateGeometries();
}

void TableGridView::go_to_start() {
    setCurrentIndex(model_.index(0, 1));
    scrollToTop();
}

std::vector<int> TableGridView::shown_columns_from(int column) const {
    std::vector<int> columns;
    for (int c = std::max(column, 1); c < model_.columnCount(); ++c) {
        if (!isColumnHidden(c))
            columns.push_back(c);
    }
    return columns;
}

TableGridView::Range TableGridView::selected_range() const {
    QModelIndexList cells = selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells.append(currentIndex());
    Range range;
    if (cells.isEmpty())
        return range;
    int first_row = INT_MAX;
    int last_row = 0;
    int first_column = INT_MAX;
    int last_column = 0;
    for (const QModelIndex& cell : cells) {
        first_row = std::min(first_row, TableGridModel::grid_row(cell));
        last_row = std::max(last_row, TableGridModel::grid_row(cell));
        first_column = std::min(first_column, cell.column());
        last_column = std::max(last_column, cell.column());
    }
    range.first_row = first_row;
    range.last_row = last_row;
    for (const int column : shown_columns_from(first_column)) {
        if (column <= last_column)
            range.columns.push_back(column);
    }
    return range;
}

void TableGridView::clear_selected_cells() {
    const Range range = selected_range();
    for (int row = range.first_row; row <= range.last_row; ++row) {
        for (const int column : range.columns)
            model_.grid().cell(row, column).clear();
    }
    model_.rows_changed(range.first_row, range.last_row);
}

void TableGridView::copy_selected_cells() {
    const Range range = selected_range();
    if (range.columns.empty())
        return;
    const std::string text =
        copied_text(model_.grid(), range.first_row, range.last_row, range.columns);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TableGridView::paste_cells() {
    const Range range = selected_range();
    const std::vector<int> columns =
        shown_columns_from(range.columns.empty() ? 1 : range.columns.front());
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    const PasteResult pasted = paste_text(model_.grid(), range.first_row, columns, text);
    if (pasted.rows > 0)
        model_.rows_changed(range.first_row, range.first_row + pasted.rows - 1);
    if (const std::optional<Message> notice =
            paste_left_out(pasted, model_.grid().description(), lang_))
        messages_.show(*notice);
    if (const std::optional<Message> notice =
            paste_too_long(pasted, model_.grid().description(), lang_))
        messages_.show(*notice);
}

void TableGridView::move_to_next_cell() {
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

void TableGridView::keyPressEvent(QKeyEvent* event) {
    if (!editing()) {
        if (event->matches(QKeySequence::Copy)) {
            copy_selected_cells();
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
            // Escape ends an edit; outside one it must not close the form
            // and throw away the table.
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// The row-number column is never a stop for the keyboard.
QModelIndex TableGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!next.isValid() || next.column() != 0)
        return next;
    if (action == MovePrevious) {
        const int row = next.row() - 1;
        if (row < 0)
            return currentIndex();
        const std::vector<int> columns = shown_columns_from(1);
        return model_.index(row, columns.empty() ? 1 : columns.back());
    }
    return model_.index(next.row(), shown_columns_from(1).front());
}

void TableGridView::commitData(QWidget* editor) {
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    if (line == nullptr || fits_in_cell(line->text().toStdString())) {
        QTableView::commitData(editor);
        return;
    }
    // Shown once the editor is closed: a box shown now would take the focus
    // from the editor, which commits it again.
    if (!too_long_shown_) {
        too_long_shown_ = true;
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
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        move_to_next_cell();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

}  // namespace plexor::editors
