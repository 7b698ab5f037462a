#pragma once

#include "editors/forms/table_form.h"
#include "editors/model/pdo_receive_table.h"

namespace plexor::editors {

// The receive PDO access table (rpdodef.xml).
class TFPDOReceive final : public TableForm {
  public:
    explicit TFPDOReceive(const gui::FormContext& context)
        : TableForm(pdo_receive_table(), context) {}
};

}  // namespace plexor::editors
