#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/sdo_client_table.h"

namespace plexor::editors {

class ObjectPickDialog;

// The SDO client table (sdo.xml). F4 in a row (or Pick Object, after Insert
// Row) opens the object list of the row's node, from its dictionary in the
// configuration: the object chosen fills Index, SubIndex and NByte as one
// edit, which Ctrl+Z undoes.
class TFSDOClient final : public TableForm {
  public:
    explicit TFSDOClient(const gui::FormContext& context);
    ~TFSDOClient() override;

    void Set_Lang() override;

    // F4: the pick list for the current row, or a word in the message line
    // why there is none.
    void pick_object();
    // The pick list as it was last opened, for tests.
    ObjectPickDialog* pick_dialog() { return pick_dialog_; }

  private:
    gui::DialogRunner& dialogs_;
    QPushButton* Btn_Pick_ = nullptr;
    ObjectPickDialog* pick_dialog_ = nullptr;
};

}  // namespace plexor::editors
