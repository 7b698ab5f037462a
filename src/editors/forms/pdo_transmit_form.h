#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/pdo_transmit_table.h"

namespace plexor::editors {

// The transmit PDO access table (Transmit_Pdo.xml).
class TFPDOTransmit final : public TableForm {
  public:
    // Messages as message boxes.
    TFPDOTransmit(const workspace::Workspace& ws, QWidget* parent)
        : TableForm(pdo_transmit_table(), ws, nullptr, parent) {}
    TFPDOTransmit(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : TableForm(pdo_transmit_table(), ws, &messages, parent) {}
};

}  // namespace plexor::editors
