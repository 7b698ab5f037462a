#pragma once

#include "editors/model/table_description.h"

namespace plexor::editors {

namespace emcy_access {
enum Column { N, DeviceID, ErrorCode, ErrorRegister, Mnemonic };
}

// The emergency access table (emcydef.xml): the emergency frames, each
// known to the definition editor by its row's position.
const TableDescription& emcy_access_table();

}  // namespace plexor::editors
