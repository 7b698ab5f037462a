#pragma once

#include <cstdint>
#include <vector>

#include "eds/eds_model.h"
#include "eds/eds_writer.h"

namespace plexor::eds {

// [FileInfo], [DeviceInfo], [Comments] and [DummyUsage].
void write_header_sections(EdsLines& lines, const PdoTables& tables, const LocalTime& now);

// The objects of [MandatoryObjects] and [OptionalObjects] in list order:
// the fixed objects and every written PDO's objects.
std::vector<std::uint16_t> standard_object_indexes(const PdoTables& tables,
                                                   std::int32_t device_type);

// [MandatoryObjects], [OptionalObjects] and [ManufacturerObjects]: every
// object section the file holds, each named once.
void write_object_lists(EdsLines& lines, const PdoTables& tables, const AppVars& app_vars,
                        std::int32_t device_type);

}  // namespace plexor::eds
