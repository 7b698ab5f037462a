#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plexor::dictionary {

// What a data type number means: its name and, for a value of fixed size,
// the bytes an SDO transfers. Strings and domains have no fixed size.
struct DataTypeInfo {
    std::string_view name;
    std::optional<int> size;
};

// The standard data type `number` stands for; nothing for a number that is
// not one of them (a device's own type, or a mistake in the file).
std::optional<DataTypeInfo> standard_data_type(std::uint16_t number);

// The bytes of a value of `number`; nothing when the type is unknown or of
// no fixed size, so that a size cannot be checked against it.
std::optional<int> data_type_size(std::uint16_t number);

}  // namespace plexor::dictionary
