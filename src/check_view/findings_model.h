#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <optional>
#include <vector>

#include "check/findings.h"
#include "language/lang_table.h"

namespace plexor::check_view {

// Shows the findings of a check report: one row per finding, in the order
// the check gives them. The findings stay in the vector; nothing is copied.
class FindingsModel final : public QAbstractTableModel {
  public:
    enum Column { Severity, Kind, Document, Row, Field, Text, ColumnCount };
    // The value a column sorts by: the severity and kind as their order, the
    // row and register as one number, the texts as they are.
    static constexpr int SortRole = Qt::UserRole;

    FindingsModel(const language::LangTable& texts, QObject* parent);

    // Shows `findings`, which must outlive the model or the next call.
    void set_findings(const std::vector<check::Finding>* findings);
    const check::Finding* finding(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The language changed: every text again.
    void retranslate();

  private:
    const language::LangTable& texts_;
    const std::vector<check::Finding>* findings_ = nullptr;
};

// The findings the two lists let through: one severity or all, one kind or
// all.
class FindingsFilter final : public QSortFilterProxyModel {
  public:
    explicit FindingsFilter(QObject* parent);

    void set_severity(std::optional<check::Severity> severity);
    void set_kind(std::optional<check::FindingKind> kind);

  protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

  private:
    std::optional<check::Severity> severity_;
    std::optional<check::FindingKind> kind_;
};

// The findings as plain text, one line each, columns separated by tabs: what
// Copy puts on the clipboard.
QString findings_as_text(const QAbstractItemModel& model);

// A list of findings as both windows show it: sortable rows, each as tall as
// its sentence needs, since the sentence is what the user reads.
void set_up_findings_view(QTableView& view);
// After new findings: the place columns as wide as their contents, within
// reason (their whole text is in the hint), the sentence taking the rest.
void fit_findings_columns(QTableView& view);

}  // namespace plexor::check_view
