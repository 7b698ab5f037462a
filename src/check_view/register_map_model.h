#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include "check/register_map.h"
#include "language/lang_table.h"

namespace plexor::check_view {

// Shows a register map: one row per register use, sorted by address as the
// map is. A register with more than one use is tinted and bold in every one
// of its rows, and each of them names all the uses as its tooltip.
class RegisterMapModel final : public QAbstractTableModel {
  public:
    enum Column {
        Address,
        Holding,
        Access,
        High,
        Low,
        Source,
        Place,
        Mnemonic,
        ColumnCount
    };
    // Whether the row's register has more than one use.
    static constexpr int DuplicateRole = Qt::UserRole;
    static constexpr int SortRole = Qt::UserRole + 1;

    RegisterMapModel(const language::LangTable& texts, QObject* parent);

    // Shows `map`, which must outlive the model or the next call.
    void set_map(const check::RegisterMap* map);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void retranslate();

  private:
    QString uses_of(std::size_t use) const;

    const language::LangTable& texts_;
    const check::RegisterMap* map_ = nullptr;
};

// The rows whose cells hold the filter text (any letter case), and with
// "only used twice" set, only registers with more than one use.
class RegisterMapFilter final : public QSortFilterProxyModel {
  public:
    explicit RegisterMapFilter(QObject* parent);

    void set_text(const QString& text);
    void set_only_duplicates(bool only);

  protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

  private:
    QString text_;
    bool only_duplicates_ = false;
};

}  // namespace plexor::check_view
