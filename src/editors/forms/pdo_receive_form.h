#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/pdo_receive_table.h"

namespace plexor::editors {

// The receive PDO access table (rpdodef.xml).
class TFPDOReceive final : public TableForm {
  public:
    // Messages as message boxes.
    TFPDOReceive(const workspace::Workspace& ws, QWidget* parent)
        : TableForm(pdo_receive_table(), ws, nullptr, parent) {}
    TFPDOReceive(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : TableForm(pdo_receive_table(), ws, &messages, parent) {}
};

}  // namespace plexor::editors
