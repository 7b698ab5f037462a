/*
 * Answers a table view's questions about a borrowed register map and narrows the rows through a
 * filter proxy. The model copies nothing from the map: data() looks up the row's use on each call
 * and takes the words from the language table at that moment, so a new map or language only needs
 * a model reset. The proxy works through the same data() roles, reading the duplicate flag, the
 * sort value and the displayed text. The map's uses have to be sorted by address, since a shared
 * register's tooltip is gathered from neighbouring rows.
 */
#include "check_view/register_map_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "check/place_words.h"
#include "check_view/check_view_texts.h"

namespace plexor::check_view {

namespace {

// Light enough for black text, strong enough to tell apart in grey-scale.
const QColor kUsedTwiceTint(255, 214, 150);

}  // namespace

RegisterMapModel::RegisterMapModel(const language::LangTable& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

// The pointer changes between the two reset calls, so views drop their old indexes along with the
// old rows. A null map gives an empty table.
void RegisterMapModel::set_map(const check::RegisterMap* map) {
    beginResetModel();
    map_ = map;
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int RegisterMapModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !map_ ? 0 : static_cast<int>(map_->uses.size());
}

int RegisterMapModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString RegisterMapModel::uses_of(std::size_t use) const {
    const std::uint16_t address = map_->uses[use].address;
    std::size_t first = use;
    // Steps back to the register's first use, so each of its rows gives the same text. With
    // addresses 10, 12, 12, 15 and use 2, first becomes 1 and the loop below takes rows 1 and 2.
    while (first > 0 && map_->uses[first - 1].address == address)
        --first;
    QString text;
    for (std::size_t i = first; i < map_->uses.size() && map_->uses[i].address == address; ++i) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        const check::RegisterUse& other = map_->uses[i];
        text += source_text(texts_, other.source) + QLatin1String(": ") +
                from_std(check::place_sentence(other.place, texts_));
    }
    return text;
}

QVariant RegisterMapModel::data(const QModelIndex& index, int role) const {
    if (!map_ || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() >= ColumnCount)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const check::RegisterUse& use = map_->uses[row];
    // The flags run parallel to the uses: one for each, at the same position.
    const bool duplicate = map_->duplicate[row];
    const auto column = static_cast<Column>(index.column());
    if (role == DuplicateRole)
        return duplicate;
    if (role == SortRole) {
        // Numeric columns sort as numbers; as text, 100 would come before 20.
        if (column == Address || column == Holding)
            return static_cast<int>(use.address);
        return data(index, Qt::DisplayRole);
    }
    if (role == Qt::DisplayRole) {
        switch (column) {
            case Address:
                return static_cast<int>(use.address);
            case Holding:
                return static_cast<qlonglong>(check::holding_register_number(use.address));
            case Access:
                return access_text(texts_, use.access);
            case High:
                return from_std(use.high);
            case Low:
                return from_std(use.low);
            case Source:
                return source_text(texts_, use.source);
            case Place:
                return from_std(check::place_sentence(use.place, texts_));
            case Mnemonic:
                return from_std(use.mnemonic);
            case ColumnCount:
                break;
        }
        return {};
    }
    if (role == Qt::BackgroundRole && duplicate)
        return QBrush(kUsedTwiceTint);
    // The tint is light, so the text is forced to black in case the desktop's palette has light
    // text.
    if (role == Qt::ForegroundRole && duplicate)
        return QBrush(Qt::black);
    if (role == Qt::FontRole && duplicate) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // The place cell's tip names the file behind the editor's words.
    if (role == Qt::ToolTipRole && column == Place)
        return from_std(check::source_place(use.place)) +
               (duplicate ? QLatin1Char('\n') + uses_of(row) : QString());
    // The Place column has returned above, with these uses already appended to its tip.
    if (role == Qt::ToolTipRole && duplicate)
        return uses_of(row);
    if (role == Qt::TextAlignmentRole && (column == Address || column == Holding))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RegisterMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    // The header texts must follow kHeaderAddress in the same order as Column.
    return map_text(texts_, kHeaderAddress + section);
}

void RegisterMapModel::retranslate() {
    beginResetModel();
    endResetModel();
}

RegisterMapFilter::RegisterMapFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(RegisterMapModel::SortRole);
}

void RegisterMapFilter::set_text(const QString& text) {
    // Trimming makes a text of blanks count as no filter.
    text_ = text.trimmed();
    invalidateFilter();
}

void RegisterMapFilter::set_only_duplicates(bool only) {
    only_duplicates_ = only;
    invalidateFilter();
}

bool RegisterMapFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    const QAbstractItemModel* model = sourceModel();
    // Column 0 will do, as data() gives the same flag for every column. Both conditions must hold,
    // so the text is only tried on rows that pass here.
    if (only_duplicates_ &&
        !model->index(source_row, 0, source_parent).data(RegisterMapModel::DuplicateRole).toBool())
        return false;
    if (text_.isEmpty())
        return true;
    for (int column = 0; column < model->columnCount(source_parent); ++column) {
        if (model->index(source_row, column, source_parent)
                .data(Qt::DisplayRole)
                .toString()
                .contains(text_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace plexor::check_view
