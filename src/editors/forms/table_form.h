#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>

#include "common/message.h"
#include "editors/forms/table_grid_model.h"
#include "editors/forms/table_grid_view.h"
#include "editors/model/table_editor.h"
#include "gui/banded_dialog.h"
#include "gui/modal_form.h"
#include "gui/place_editor.h"

namespace plexor::editors {

// The form of the six access tables: the title band, the grid ASG and the
// button band with OK, Cancel, Delete Row (Ctrl+Minus) and Insert Row
// (Ctrl+Plus). What the buttons do is the core TableEditor's; the form shows
// its grid and forwards to it. It opens with the keyboard in row 1's first
// cell, grows with its window, and asks before changes are dropped by
// Cancel, Escape or the close box.
class TableForm : public gui::BandedDialog, public gui::PlaceEditor {
  public:
    TableForm(const TableDescription& description, const gui::FormContext& context);
    ~TableForm() override;

    void Set_Lang() override;

    TableEditor& editor() { return editor_; }
    // The grid is made at the first showing (or first call): start-up creates
    // every form, and a view of up to 1500 rows is not free to make.
    TableGridView& grid_view();

    std::string_view edited_document() const override;
    // Opens at the place's row and the column that shows its field; the key
    // column when no column shows the field.
    void open_at(const Place& place) override;
    // Shows row `row`, grid column `column`: the cell current, scrolled into
    // view, the grid focused. Called before the form is shown, the next
    // showing opens there instead of at row 1.
    void show_cell(int row, int column);
    // The same for a field of the table's document (its position in the
    // document's field list); a field the grid has no column for shows the
    // row's first cell.
    void show_field(int row, int field);

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    // A word in the message line under the grid, until the row's faults are
    // shown again.
    void show_message_line(const QString& text);
    // How the view shows the rows, in grey beside the message line.
    void show_view_note(const QString& note);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void arrange_buttons();
    void add_shortcuts();
    // Ctrl+Tab (forward) or Ctrl+Shift+Tab: from the grid to the buttons,
    // from anywhere else back to the grid's current cell.
    void switch_focus(bool forward);
    // The message line under the grid: every fault of the current row, one
    // per line, in the language of the moment; empty for a row that passes.
    void show_row_errors();
    // Ctrl+F: the find field shown beside the message line, focused, its
    // text selected for typing over.
    void open_find();
    // Escape in the find field: the field goes, the grid has the keyboard.
    void close_find();
    // Enter, F3 (forward) or Shift+F3: the current cell to the next (or the
    // previous) cell holding the find field's text; no such cell is said in
    // the message line.
    void find_next(bool forward);
    // The message line after a heading's sort indicator changed: by which
    // column the view is sorted, or that it shows the row order again.
    void show_sorting(int column, Qt::SortOrder order);
    void FormShow();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();

    MessageSink& messages_;
    TableEditor editor_;
    TableGridModel* model_;
    TableGridView* ASG_ = nullptr;
    QLabel* L_Row_Errors_ = nullptr;
    QLabel* L_View_Note_ = nullptr;  // sorted, or back in row order
    QLineEdit* E_Find_ = nullptr;
    QPushButton* Btn_DelRow_;
    QPushButton* Btn_InsRow_;
    std::optional<CellPlace> show_at_;

    int column_showing(std::string_view field) const;
};

}  // namespace plexor::editors
