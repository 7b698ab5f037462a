#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/emcy_access_table.h"

namespace plexor::editors {

// The emergency access table (emcydef.xml).
class TFEMCYAccess final : public TableForm {
  public:
    // Messages as message boxes.
    TFEMCYAccess(const workspace::Workspace& ws, QWidget* parent)
        : TableForm(emcy_access_table(), ws, nullptr, parent) {}
    TFEMCYAccess(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : TableForm(emcy_access_table(), ws, &messages, parent) {}
};

}  // namespace plexor::editors
