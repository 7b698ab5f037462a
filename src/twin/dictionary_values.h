#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dictionary/dictionary.h"

namespace plexor::twin {

// The bytes a device holds for `sub` of object `index` at start-up, least
// significant first: its configured or default value in the size of its data
// type (a string's text as its bytes). A number that does not parse, or an
// object without a value, holds zeros; the identity object's vendor,
// product and revision without a value hold the file's [DeviceInfo]
// numbers, as a master's boot-up check compares them. Nothing for an object
// whose size cannot be known (a domain or a type the file only numbers).
std::optional<std::vector<std::uint8_t>> start_up_bytes(const dictionary::Dictionary& dictionary,
                                                        std::uint16_t index,
                                                        const dictionary::SubObject& sub);

}  // namespace plexor::twin
