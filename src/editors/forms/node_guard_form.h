#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/node_guard_table.h"

namespace plexor::editors {

// The node guarding table (NodeGuard.xml).
class TFNodeGuard final : public TableForm {
  public:
    explicit TFNodeGuard(const gui::FormContext& context)
        : TableForm(node_guard_table(), context) {}
};

}  // namespace plexor::editors
