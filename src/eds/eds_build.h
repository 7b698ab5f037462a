#pragma once

#include <cstdint>

#include "eds/eds_model.h"
#include "eds/eds_writer.h"

namespace plexor::eds {

// The whole file as lines: header sections, the three object lists, every
// object section and the final empty line. `app_vars` is written in the order
// given, each index's sub-entries sorted.
EdsLines Build_EDS_Lines(const PdoTables& tables, const AppVars& app_vars, std::int32_t device_type,
                         const LocalTime& now);

}  // namespace plexor::eds
