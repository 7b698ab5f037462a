#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/node_guard_table.h"

namespace plexor::editors {

// The node guarding table (NodeGuard.xml).
class TFNodeGuard final : public TableForm {
  public:
    // Messages as message boxes.
    TFNodeGuard(const workspace::Workspace& ws, QWidget* parent)
        : TableForm(node_guard_table(), ws, nullptr, parent) {}
    TFNodeGuard(const workspace::Workspace& ws, MessageSink& messages, QWidget* parent)
        : TableForm(node_guard_table(), ws, &messages, parent) {}
};

}  // namespace plexor::editors
