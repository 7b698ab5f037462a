#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/sdo_server_table.h"

namespace plexor::editors {

// The SDO server table (sdo_server.xml).
class TFSDOServer final : public TableForm {
  public:
    explicit TFSDOServer(const gui::FormContext& context)
        : TableForm(sdo_server_table(), context) {}
};

}  // namespace plexor::editors
