#pragma once

#include "editors/model/table_description.h"

namespace plexor::editors {

namespace node_guard {
enum Column { N, DeviceID, GuardTime, LifeTimeFactor, Mnemonic };
}

// The node guarding table (NodeGuard.xml): the guarded nodes.
const TableDescription& node_guard_table();

}  // namespace plexor::editors
