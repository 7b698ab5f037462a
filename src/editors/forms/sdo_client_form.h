#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/sdo_client_table.h"

namespace plexor::editors {

// The SDO client table (sdo.xml).
class TFSDOClient final : public TableForm {
  public:
    explicit TFSDOClient(const gui::FormContext& context)
        : TableForm(sdo_client_table(), context) {}
};

}  // namespace plexor::editors
