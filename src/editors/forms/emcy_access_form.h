#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/emcy_access_table.h"

namespace plexor::editors {

// The emergency access table (emcydef.xml).
class TFEMCYAccess final : public TableForm {
  public:
    explicit TFEMCYAccess(const gui::FormContext& context)
        : TableForm(emcy_access_table(), context) {}
};

}  // namespace plexor::editors
