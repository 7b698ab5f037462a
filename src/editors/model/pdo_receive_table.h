#pragma once

#include "editors/model/table_description.h"

namespace plexor::editors {

namespace pdo_receive {
enum Column { N, CobID, Dimension, TimeOut, Mnemonic };
}

// The receive PDO access table (rpdodef.xml). The time-out column exists
// only on devices of type 1; for the others it is hidden, kept and not
// checked.
const TableDescription& pdo_receive_table();

}  // namespace plexor::editors
