#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "eds/eds_model.h"

namespace plexor::eds {

// The key lines of a single-value object or a standard sub-entry, in the
// order ParameterName, ObjectType, DataType, AccessType, DefaultValue,
// PDOMapping.
struct Entry {
    std::string_view name;
    std::string_view object_type;
    std::string_view data_type;
    std::string_view access;
    std::optional<std::string> default_value;  // no line when absent
    std::string_view pdo_mapping;
};

// The section `section` with the entry's key lines and the closing empty line.
void append_entry(EdsLines& lines, std::string section, const Entry& entry);

// The head of an object whose `sub_number` sub-entry sections follow it.
void append_record(EdsLines& lines, std::uint16_t index, int sub_number, std::string_view name,
                   std::string_view object_type);

}  // namespace plexor::eds
