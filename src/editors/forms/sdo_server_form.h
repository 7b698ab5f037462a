#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::editors {

// The SDO server table (sdo_server.xml).
class TFSDOServer final : public TableForm {
  public:
    // Messages as message boxes.
    TFSDOServer(const workspace::Workspace& ws, QWidget* parent)
        : TableForm(sdo_server_table(), ws, nullptr, parent) {}
    TFSDOServer(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : TableForm(sdo_server_table(), ws, &messages, parent) {}
};

}  // namespace plexor::editors
