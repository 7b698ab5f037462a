#pragma once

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
// button band with OK, Cancel, Delete Row and Insert Row. What the buttons do
// is the core TableEditor's; the form shows its grid and forwards to it.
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
    void open_at(const check::Place& place) override;
    // Makes grid row `row` (clamped to the table) and the column that shows
    // `field` current, and scrolls it into view; the key column when no
    // column shows the field.
    void show_cell(int row, std::string_view field);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void arrange_buttons();
    void FormShow();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();

    MessageSink& messages_;
    TableEditor editor_;
    TableGridModel* model_;
    TableGridView* ASG_ = nullptr;
    QPushButton* Btn_DelRow_;
    QPushButton* Btn_InsRow_;
    std::optional<check::Place> pending_place_;
};

}  // namespace plexor::editors
