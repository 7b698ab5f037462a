#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <functional>
#include <vector>

#include "check/register_map.h"
#include "language/lang_table.h"
#include "live/joined_values.h"
#include "live/poller.h"

namespace plexor::check_view {

// The register map with live values: one row per register use, as the
// Register Map window has them, with the register's value (hex and
// decimal), the time since it changed and how its last read or write went.
// A value that just changed is tinted for a moment; a failed read marks its
// row. The value of a read-write row is edited in place: the model checks
// the text and hands the write to whoever sends it.
class LiveModel final : public QAbstractTableModel {
  public:
    enum Column {
        Address,
        Holding,
        Access,
        Hex,
        Value,
        Changed,
        Status,
        // The objects and frames the register's halves belong to, joined:
        // beside the value, since it is what the value means.
        Decoded,
        High,
        Low,
        Source,
        Mnemonic,
        ColumnCount
    };
    // Whether the row's value has changed since its first read.
    static constexpr int MovedRole = Qt::UserRole;
    // How long a changed value stays tinted.
    static constexpr live::LiveTime kHighlight{1500};

    LiveModel(const language::LangTable& texts, QObject* parent);

    // Shows `map`, which must outlive the model or the next call; every
    // value is forgotten.
    void set_map(const check::RegisterMap* map);
    // Takes the states and write results of an update; `now` on the
    // poller's clock.
    void apply(const live::PollUpdate& update, live::LiveTime now);
    // The time moves on: the Changed column and the tints follow.
    void tick(live::LiveTime now);
    // Marks every row not connected (the source was closed).
    void mark_disconnected();

    // Asked for a write of `value` to `address`; returns whether it went out.
    using WriteHandler = std::function<bool(std::uint16_t address, std::uint16_t value)>;
    void set_write_handler(WriteHandler handler) { write_ = std::move(handler); }
    // Says on the register's rows what became of a write.
    void set_write_note(std::uint16_t address, const QString& note);

    // How many rows have moved since the map was set.
    std::size_t moved_rows() const { return moved_rows_; }
    const live::RegisterState& state(int row) const {
        return rows_[static_cast<std::size_t>(row)].state;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void retranslate();

  private:
    struct Row {
        live::RegisterState state;
        bool moved = false;
        QString note;  // the last write's result, or why an edit was refused
    };
    std::pair<std::size_t, std::size_t> rows_of(std::uint16_t address) const;
    QString status_text(const Row& row) const;
    QString since_text(const Row& row) const;
    bool writable(int row) const;
    QVariant live_column_header(Column column) const;
    QString decoded_text(const check::RegisterUse& use) const;

    const language::LangTable& texts_;
    const check::RegisterMap* map_ = nullptr;
    std::vector<Row> rows_;
    live::JoinedSources joined_;
    live::LiveTime now_{0};
    std::size_t moved_rows_ = 0;
    WriteHandler write_;
};

// The rows whose cells hold the filter text (any letter case), and with
// "only what changes" set, only rows whose value has changed.
class LiveFilter final : public QSortFilterProxyModel {
  public:
    explicit LiveFilter(QObject* parent);

    void set_text(const QString& text);
    void set_only_changing(bool only);
    bool only_changing() const { return only_changing_; }
    // Whether the text filter lets the source row through.
    bool text_accepts(int source_row) const;

  protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

  private:
    QString text_;
    bool only_changing_ = false;
};

}  // namespace plexor::check_view
