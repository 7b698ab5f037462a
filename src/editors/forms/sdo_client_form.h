#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/sdo_client_table.h"

namespace plexor::editors {

// The SDO client table (sdo.xml).
class TFSDOClient final : public TableForm {
  public:
    // Messages as message boxes.
    TFSDOClient(const workspace::Workspace& ws, QWidget* parent)
        : TableForm(sdo_client_table(), ws, nullptr, parent) {}
    TFSDOClient(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : TableForm(sdo_client_table(), ws, &messages, parent) {}
};

}  // namespace plexor::editors
