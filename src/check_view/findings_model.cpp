/*
 * Presents the findings of a check report as a table, filters and sorts them through a proxy,
 * copies them as text and sets up the view that shows them. The model only points at the caller's
 * vector, and each cell is worked out from it when the view asks. Filtering goes back to the
 * finding itself by its source row, while sorting reads a role of its own so that numbers compare
 * as numbers. Column widths are measured from the shown texts, so they are fitted after the
 * findings are set.
 */
#include "check_view/findings_model.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <array>

#include "check/place_words.h"
#include "check_view/check_view_texts.h"

namespace plexor::check_view {
namespace {

// Falls back to `text` when a finding has no separate wording for the user. The result refers into
// the finding and lives no longer than it does.
const std::string& shown_text(const check::Finding& finding) {
    return finding.shown_text.empty() ? finding.text : finding.shown_text;
}

}  // namespace

FindingsModel::FindingsModel(const language::LangTable& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

void FindingsModel::set_findings(const std::vector<check::Finding>* findings) {
    // The pointer changes inside the reset, so views drop their old indexes and row count before
    // they ask for rows of the new vector.
    beginResetModel();
    findings_ = findings;
    endResetModel();
}

// Gives null for a missing vector or a row out of range, so data() and the filter can pass a row
// on unchecked.
const check::Finding* FindingsModel::finding(int row) const {
    if (!findings_ || row < 0 || row >= static_cast<int>(findings_->size()))
        return nullptr;
    return &(*findings_)[static_cast<std::size_t>(row)];
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() || !findings_ ? 0 : static_cast<int>(findings_->size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    const check::Finding* found = finding(index.row());
    if (!found || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    const Place& place = found->place;
    const auto column = static_cast<Column>(index.column());
    if (role == SortRole) {
        switch (column) {
            case Severity:
                return static_cast<int>(found->severity);
            case Kind:
                return static_cast<int>(found->kind);
            case Row:
                // Row 12, item 3 sorts as 1200003, after row 11 and its items; this holds while
                // items stay below 100000. The cast comes before the product so that it is
                // computed in 64 bits.
                return static_cast<qlonglong>(place.row) * 100000 + place.item;
            default:
                // The text columns sort by what is displayed, so their order can change with the
                // language.
                return data(index, Qt::DisplayRole);
        }
    }
    if (role == Qt::DisplayRole) {
        switch (column) {
            case Severity:
                return severity_text(texts_, found->severity);
            case Kind:
                return kind_text(texts_, found->kind);
            case Document:
                return from_std(check::place_words(place, texts_).editor);
            case Row:
                // Rows count from 1 here: zero or less leaves the cell empty, and an item is added
                // only when it is above zero.
                if (place.row <= 0)
                    return QString();
                if (place.item > 0)
                    return findings_text(texts_, kRowRegister).arg(place.row).arg(place.item);
                return QString::number(place.row);
            case Field:
                return from_std(check::place_words(place, texts_).column);
            case Text:
                return from_std(shown_text(*found));
            case ColumnCount:
                break;
        }
        return {};
    }
    if (role == Qt::DecorationRole && column == Severity) {
        const QStyle::StandardPixmap icon = found->severity == check::Severity::Error
                                                ? QStyle::SP_MessageBoxCritical
                                                : QStyle::SP_MessageBoxWarning;
        return QApplication::style()->standardIcon(icon);
    }
    if (role == Qt::ToolTipRole && column == Text) {
        // The whole sentence, and what a conflict's places are in the files.
        QString tip = from_std(shown_text(*found));
        // The second line is added only when the user's wording differs in source from `text`;
        // otherwise the same sentence would stand there twice.
        if (!found->shown_text.empty())
            tip += QLatin1Char('\n') + from_std(found->text);
        return tip;
    }
    // The file and attribute behind the user's words.
    if (role == Qt::ToolTipRole && (column == Document || column == Row || column == Field))
        return from_std(place_text(place));
    if (role == Qt::TextAlignmentRole && column == Row)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    // Sections 0 to 5 take entries 6 to 11, so these texts must follow the order of Column.
    return findings_text(texts_, kHeaderSeverity + section);
}

void FindingsModel::retranslate() {
    // A reset with unchanged findings makes attached views ask for the texts again; it also clears
    // their selection.
    beginResetModel();
    endResetModel();
}

FindingsFilter::FindingsFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(FindingsModel::SortRole);
}

void FindingsFilter::set_severity(std::optional<check::Severity> severity) {
    severity_ = severity;
    invalidateFilter();
}

void FindingsFilter::set_kind(std::optional<check::FindingKind> kind) {
    kind_ = kind;
    invalidateFilter();
}

bool FindingsFilter::filterAcceptsRow(int source_row, const QModelIndex&) const {
    // The cast is unchecked, so the source model must be a FindingsModel. Without a source model
    // no row is accepted.
    const auto* model = static_cast<const FindingsModel*>(sourceModel());
    const check::Finding* found = model ? model->finding(source_row) : nullptr;
    if (!found)
        return false;
    // An empty optional lets everything through; when both are set, a finding must match both.
    return (!severity_ || found->severity == *severity_) && (!kind_ || found->kind == *kind_);
}

// Reads through the model it is given, so passing the filter yields just the rows it lets through,
// in their sorted order. The header line comes first, even when there are no rows.
QString findings_as_text(const QAbstractItemModel& model) {
    QString text;
    const int columns = model.columnCount();
    for (int column = 0; column < columns; ++column) {
        text += model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        text += column + 1 < columns ? QLatin1Char('\t') : QLatin1Char('\n');
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            text += model.index(row, column).data(Qt::DisplayRole).toString();
            text += column + 1 < columns ? QLatin1Char('\t') : QLatin1Char('\n');
        }
    }
    return text;
}

void set_up_findings_view(QTableView& view) {
    // A list to read: Tab leaves it, the arrows move in it.
    view.setTabKeyNavigation(false);
    view.setSortingEnabled(true);
    view.sortByColumn(FindingsModel::Severity, Qt::AscendingOrder);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setWordWrap(true);
    view.setTextElideMode(Qt::ElideNone);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view.horizontalHeader()->setStretchLastSection(true);
}

namespace {

// A column that wraps is never narrower than its longest word.
int widest_word(const QTableView& view, int column) {
    constexpr int kPadding = 12;
    const QAbstractItemModel& model = *view.model();
    const QFontMetrics metrics(view.font());
    int widest = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString text = model.index(row, column).data(Qt::DisplayRole).toString();
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return widest + kPadding;
}

}  // namespace

void fit_findings_columns(QTableView& view) {
    constexpr int kWidest = 170;
    constexpr int kNarrowest = 60;
    view.resizeColumnsToContents();
    std::array<int, FindingsModel::Text> widths{};
    int total = 0;
    for (int column = 0; column < FindingsModel::Text; ++column) {
        // The cap comes before the sums, so one long cell cannot claim more than 170 pixels of the
        // shared room.
        widths[static_cast<std::size_t>(column)] = std::min(view.columnWidth(column), kWidest);
        total += widths[static_cast<std::size_t>(column)];
    }
    // The sentence keeps two fifths of the width or more: the kind, editor and
    // column (long in a translation) wrap instead; the severity and the row
    // are short and stay whole.
    const auto wraps = [](int column) {
        return column == FindingsModel::Kind || column == FindingsModel::Document ||
               column == FindingsModel::Field;
    };
    int whole = 0;
    for (int column = 0; column < FindingsModel::Text; ++column) {
        if (!wraps(column))
            whole += widths[static_cast<std::size_t>(column)];
    }
    // With a viewport of 1000 pixels and 150 for the whole columns, the wrapping ones share 600 -
    // 150 = 450. If they want 170 each, 510 together, each gets 170 * 450 / 510 = 150, or more if
    // its longest word needs it. When there is no room at all, the capped widths stay.
    const int room = view.viewport()->width() * 3 / 5 - whole;
    const int wrapping = total - whole;
    for (int column = 0; column < FindingsModel::Text; ++column) {
        int& width = widths[static_cast<std::size_t>(column)];
        if (wraps(column) && room > 0 && wrapping > room)
            width = std::max({kNarrowest, width * room / wrapping, widest_word(view, column)});
        view.setColumnWidth(column, width);
    }
}

}  // namespace plexor::check_view
