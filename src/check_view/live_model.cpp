/*
 * Holds the live register table and its row filter. Each row pairs one use from the register map
 * with the last state read for its address, so the row index serves both the map's uses and rows_.
 * set_map() must come first, as it sizes the rows; poll results then enter through apply(), while
 * tick() only moves the clock that ages and highlights are measured against. Views pull text and
 * colours through data(), and an edit leaves through setData() to the write_ callback. The filter
 * reads the same model by its display text and its moved flag.
 */
#include "check_view/live_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "check_view/check_view_texts.h"
#include "check_view/live_texts.h"
#include "live/live_view.h"

namespace plexor::check_view {

namespace {

// Tints the Hex, Value and Changed cells while a change is recent. The failed tint colours the
// whole row and takes precedence over this one.
const QColor kChangedTint(255, 236, 140);
const QColor kFailedTint(255, 205, 205);

// The columns that come from the configuration, not from the device: the
// text filter looks at these only, so that a row does not come and go as
// its value moves.
bool fixed_column(int column) {
    // Decoded is left out as well, because its text is built from register values.
    return column != LiveModel::Hex && column != LiveModel::Value && column != LiveModel::Changed &&
           column != LiveModel::Status && column != LiveModel::Decoded;
}

}  // namespace

// The four texts must lie in a row from kHeaderHex in the order Hex, Value, Changed, Status. Any
// column other than the first three gets the Status text, so callers pass only these four.
QVariant LiveModel::live_column_header(Column column) const {
    const int entry = column == Hex ? 0 : column == Value ? 1 : column == Changed ? 2 : 3;
    return live_text(texts_, kHeaderHex + entry);
}

namespace {

// NotRead is not a failure: a register still waiting for its first read keeps the plain
// background.
bool failed(const live::RegisterState& state) {
    return state.status == live::RegisterStatus::Exception ||
           state.status == live::RegisterStatus::TimedOut ||
           state.status == live::RegisterStatus::Disconnected;
}

}  // namespace

LiveModel::LiveModel(const language::LangTable& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

// Keeps the pointer, not a copy, so the map must outlive its use here and its uses must not change
// in number or order until the next call. Values, write notes and moved flags all start afresh;
// null empties the table.
void LiveModel::set_map(const check::RegisterMap* map) {
    beginResetModel();
    map_ = map;
    rows_.assign(map_ ? map_->uses.size() : 0, Row{});
    joined_ = map_ ? live::joined_sources(*map_) : live::JoinedSources{};
    moved_rows_ = 0;
    endResetModel();
}

// Gives the half-open range of rows that share an address, since one register can have several
// uses. The binary search needs the uses sorted by address. With uses at 10, 12, 12, 15, address
// 12 gives {1, 3}, and 13 gives {3, 3}, an empty range.
std::pair<std::size_t, std::size_t> LiveModel::rows_of(std::uint16_t address) const {
    if (!map_)
        return {0, 0};
    const auto& uses = map_->uses;
    const auto first = std::lower_bound(
        uses.begin(), uses.end(), address,
        [](const check::RegisterUse& use, std::uint16_t wanted) { return use.address < wanted; });
    auto last = first;
    while (last != uses.end() && last->address == address)
        ++last;
    return {static_cast<std::size_t>(first - uses.begin()),
            static_cast<std::size_t>(last - uses.begin())};
}

// Takes the clock even from an update without registers, so ages stay measured against the latest
// time.
void LiveModel::apply(const live::PollUpdate& update, live::LiveTime now) {
    now_ = now;
    if (update.registers.empty())
        return;
    // Top and bottom grow into one span around all touched rows, bottom inclusive, so views get a
    // single signal. With uses at 10, 12, 12, 15, updates for 12 and 15 give top 1 and bottom 3.
    // Addresses not in the map leave the span alone.
    std::size_t top = rows_.size();
    std::size_t bottom = 0;
    for (const live::RegisterUpdate& changed : update.registers) {
        const auto [first, last] = rows_of(changed.address);
        for (std::size_t i = first; i < last; ++i) {
            Row& row = rows_[i];
            // A row counts as moved only when a known value is replaced by a different one, so the
            // first reading does not count. The flag then stays until set_map(). The comparison
            // must come before the state is overwritten below.
            if (!row.moved && row.state.has_value && changed.state.has_value &&
                row.state.value != changed.state.value) {
                row.moved = true;
                // Counts rows, not registers: a change at an address with two uses adds two.
                ++moved_rows_;
            }
            row.state = changed.state;
        }
        if (first < last) {
            top = std::min(top, first);
            bottom = std::max(bottom, last - 1);
        }
    }
    if (top <= bottom)
        emit dataChanged(index(static_cast<int>(top), 0),
                         index(static_cast<int>(bottom), ColumnCount - 1));
    // An object's bytes may sit in registers far from the one that changed.
    if (!rows_.empty())
        emit dataChanged(index(0, Decoded), index(rowCount() - 1, Decoded), {Qt::DisplayRole});
}

// Gathers all rows at the use's address, so rows sharing a register show the same text.
QString LiveModel::decoded_text(const check::RegisterUse& use) const {
    const auto [first, last] = rows_of(use.address);
    std::vector<int> uses;
    for (std::size_t i = first; i < last; ++i)
        uses.push_back(static_cast<int>(i));
    const live::RegisterValueOf value_of =
        [this](std::uint16_t address) -> std::optional<std::uint16_t> {
        // The first row can speak for the address, because apply() gives all its rows the same
        // state. No value is returned for an address outside the map or not yet read.
        const auto [at, end] = rows_of(address);
        if (at == end || !rows_[at].state.has_value)
            return std::nullopt;
        return rows_[at].state.value;
    };
    const auto word = [this](int entry) { return texts_.text(kLiveSlot + kDecodedNode + entry); };
    const live::JoinedWords words{word(0), word(1), word(2), word(3), word(4)};
    return from_std(live::decoded_text(joined_, uses, value_of, words));
}

// Ages and the change tint depend on now_, so cells must be redrawn even when no register has
// changed.
void LiveModel::tick(live::LiveTime now) {
    now_ = now;
    if (!rows_.empty())
        emit dataChanged(index(0, Hex), index(rowCount() - 1, Status),
                         {Qt::DisplayRole, Qt::BackgroundRole});
}

// Only the status changes: the last values stay visible under the failed tint. Rows never read
// keep saying so.
void LiveModel::mark_disconnected() {
    for (Row& row : rows_) {
        if (row.state.status != live::RegisterStatus::NotRead)
            row.state.status = live::RegisterStatus::Disconnected;
    }
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// The note is kept apart from the register state, so later polls do not wipe it. An empty note
// clears it.
void LiveModel::set_write_note(std::uint16_t address, const QString& note) {
    const auto [first, last] = rows_of(address);
    for (std::size_t i = first; i < last; ++i)
        rows_[i].note = note;
    if (first < last)
        emit dataChanged(index(static_cast<int>(first), Status),
                         index(static_cast<int>(last - 1), Status));
}

int LiveModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int LiveModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// Joins the read status and the write note with "; " when both exist. A good read adds no text of
// its own, so the cell is then empty or shows the note alone.
QString LiveModel::status_text(const Row& row) const {
    QString read;
    switch (row.state.status) {
        case live::RegisterStatus::NotRead:
            read = live_text(texts_, kNotReadYet);
            break;
        case live::RegisterStatus::Ok:
            break;
        case live::RegisterStatus::Exception:
            read = exception_text(texts_, row.state.exception);
            break;
        case live::RegisterStatus::TimedOut:
            read = live_text(texts_, kNoAnswer);
            break;
        case live::RegisterStatus::Disconnected:
            read = live_text(texts_, kNotConnected);
            break;
    }
    if (row.note.isEmpty())
        return read;
    if (read.isEmpty())
        return row.note;
    return read + QLatin1String("; ") + row.note;
}

QString LiveModel::since_text(const Row& row) const {
    if (!row.state.has_value)
        return {};
    // A change stamped later than now_ would give a negative age, so it is held at zero. Ages
    // count milliseconds: 2540 shows as 2.5 seconds, and from one minute on only whole minutes
    // show, so 119000 gives 1.
    const auto since = std::max(live::LiveTime{0}, now_ - row.state.changed_at);
    if (since < std::chrono::minutes(1))
        return live_text(texts_, kSeconds)
            .arg(static_cast<double>(since.count()) / 1000.0, 0, 'f', 1);
    return live_text(texts_, kMinutes)
        .arg(std::chrono::duration_cast<std::chrono::minutes>(since).count());
}

// The row is not range-checked here; callers test the index for validity first.
bool LiveModel::writable(int row) const {
    return map_ && map_->uses[static_cast<std::size_t>(row)].access == check::Access::ReadWrite;
}

QVariant LiveModel::data(const QModelIndex& index, int role) const {
    if (!map_ || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
        index.column() >= ColumnCount)
        return {};
    const auto at = static_cast<std::size_t>(index.row());
    const check::RegisterUse& use = map_->uses[at];
    const Row& row = rows_[at];
    const auto column = static_cast<Column>(index.column());
    // Answered for every column, which lets the filter ask through column 0.
    if (role == MovedRole)
        return row.moved;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
            case Address:
                return static_cast<int>(use.address);
            case Holding:
                return static_cast<qlonglong>(check::holding_register_number(use.address));
            case Access:
                return access_text(texts_, use.access);
            case Hex:
                return row.state.has_value
                           ? QString::fromStdString(live::hex_value(row.state.value))
                           : QString();
            case Value:
                if (!row.state.has_value)
                    return QString();
                return static_cast<int>(row.state.value);
            case High:
                return from_std(use.high);
            case Low:
                return from_std(use.low);
            case Source:
                return source_text(texts_, use.source);
            case Mnemonic:
                return from_std(use.mnemonic);
            case Decoded:
                return decoded_text(use);
            case Changed:
                return since_text(row);
            case Status:
                return status_text(row);
            case ColumnCount:
                break;
        }
        return {};
    }
    if (role == Qt::BackgroundRole) {
        // Failure is tested first, so a value that changed just before the connection dropped
        // shows as failed.
        if (failed(row.state))
            return QBrush(kFailedTint);
        if (row.moved && row.state.has_value && now_ - row.state.changed_at < kHighlight &&
            (column == Hex || column == Value || column == Changed))
            return QBrush(kChangedTint);
        return {};
    }
    if (role == Qt::ForegroundRole && (failed(row.state) || row.moved))
        return QBrush(Qt::black);
    if (role == Qt::TextAlignmentRole &&
        (column == Address || column == Holding || column == Value || column == Hex))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags LiveModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && (index.column() == Value || index.column() == Hex) &&
        writable(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Does not touch the shown value: the cell changes when a later poll brings the new one through
// apply(). Text that does not parse leaves a note on all rows of the address and sends nothing.
bool LiveModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !writable(index.row()))
        return false;
    const auto at = static_cast<std::size_t>(index.row());
    const std::uint16_t address = map_->uses[at].address;
    const QString text = value.toString();
    const std::optional<std::uint16_t> parsed = live::parse_register_value(text.toStdString());
    if (!parsed) {
        set_write_note(address, live_text(texts_, kNotAValue).arg(text));
        return false;
    }
    // An accepted write clears an earlier note; when write_ returns false, the note stands as it
    // is.
    if (write_ && write_(address, *parsed))
        set_write_note(address, QString());
    return true;
}

QVariant LiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    switch (static_cast<Column>(section)) {
        case Address:
            return map_text(texts_, kHeaderAddress);
        case Holding:
            return map_text(texts_, kHeaderAddress + 1);
        case Access:
            return map_text(texts_, kHeaderAddress + 2);
        case High:
            return map_text(texts_, kHeaderAddress + 3);
        case Low:
            return map_text(texts_, kHeaderAddress + 4);
        case Source:
            return map_text(texts_, kHeaderAddress + 5);
        case Mnemonic:
            // Offset 6 is skipped, so the offsets do not simply follow the order of the cases.
            return map_text(texts_, kHeaderAddress + 7);
        case Decoded:
            return live_text(texts_, kHeaderDecoded);
        case Hex:
        case Value:
        case Changed:
        case Status:
            return live_column_header(static_cast<Column>(section));
        case ColumnCount:
            break;
    }
    return {};
}

// Texts are looked up on each request, so asking the views to fetch headers and cells again is
// enough.
void LiveModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

LiveFilter::LiveFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void LiveFilter::set_text(const QString& text) {
    text_ = text.trimmed();
    invalidateFilter();
}

void LiveFilter::set_only_changing(bool only) {
    only_changing_ = only;
    invalidateFilter();
}

bool LiveFilter::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
    const QAbstractItemModel* model = sourceModel();
    // Both conditions must hold. The flag is tested first, which spares unmoved rows the search
    // through their texts.
    if (only_changing_ &&
        !model->index(source_row, 0, source_parent).data(LiveModel::MovedRole).toBool())
        return false;
    return text_accepts(source_row);
}

// One matching column is enough, ignoring case and matching anywhere in the text: "12" finds
// address 112 as well as 12.
bool LiveFilter::text_accepts(int source_row) const {
    if (text_.isEmpty())
        return true;
    const QAbstractItemModel* model = sourceModel();
    const QModelIndex source_parent;
    for (int column = 0; column < model->columnCount(source_parent); ++column) {
        if (fixed_column(column) && model->index(source_row, column, source_parent)
                                        .data(Qt::DisplayRole)
                                        .toString()
                                        .contains(text_, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace plexor::check_view
