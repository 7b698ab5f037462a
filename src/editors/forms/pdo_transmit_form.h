#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/pdo_transmit_table.h"

namespace plexor::editors {

// The transmit PDO access table (Transmit_Pdo.xml).
class TFPDOTransmit final : public TableForm {
  public:
    explicit TFPDOTransmit(const gui::FormContext& context)
        : TableForm(pdo_transmit_table(), context) {}
};

}  // namespace plexor::editors
