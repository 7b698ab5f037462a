#pragma once

#include <cstdint>

#include "eds/eds_model.h"
#include "eds/eds_writer.h"

namespace plexor::eds {

// [FileInfo], [DeviceInfo], [Comments] and [DummyUsage].
void write_header_sections(EdsLines& lines, const PdoTables& tables, const LocalTime& now);

// [MandatoryObjects], [OptionalObjects] and [ManufacturerObjects]: every
// object section the file holds, each named once.
void write_object_lists(EdsLines& lines, const PdoTables& tables, const AppVars& app_vars,
                        std::int32_t device_type);

}  // namespace plexor::eds
