#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "dictionary/object_choices.h"
#include "gui/banded_dialog.h"

namespace plexor::editors {

// The objects of one node's dictionary to pick from: a search line over a
// list of index, sub-index, name, type, size and access. Typing narrows the
// list (the arrows move in it from the search line), Enter or a double
// click chooses, Escape cancels. What is offered and what a choice fills
// in is the core's (dictionary/object_choices.h).
class ObjectPickDialog final : public gui::BandedDialog {
  public:
    ObjectPickDialog(const workspace::Workspace& ws, QWidget* parent);

    void Set_Lang() override;

    // Shows the choices of `node`, the search empty and the first selected
    // (or the one at `index` and `sub`, when offered).
    void set_choices(std::uint8_t node, std::vector<dictionary::ObjectChoice> choices,
                     std::optional<std::pair<int, int>> current = std::nullopt);
    void set_search(const QString& text);

    // The selected choice among those the search shows.
    std::optional<dictionary::ObjectChoice> chosen() const;

    QLineEdit& search_line() { return *E_Search_; }
    QTableWidget& objects_view() { return *LV_Objects_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString entry(int e) const;
    void fill();
    void apply_search();
    void choose();

    std::uint8_t node_ = 0;
    std::vector<dictionary::ObjectChoice> choices_;
    QLabel* L_Search_ = nullptr;
    QLineEdit* E_Search_ = nullptr;
    QTableWidget* LV_Objects_ = nullptr;
};

}  // namespace plexor::editors
