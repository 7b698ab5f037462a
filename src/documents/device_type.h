#pragma once

#include <cstdint>

namespace plexor {

// The hardware a configuration is for, the Device_Type of ParGen.xml: the
// older device with a jumper (0, also what a missing document or element
// gives) or the newer one with DIP switches (1). Every other value is taken
// for the older device, as every reader of the type always has.
enum class DeviceType { Jumper, DipSwitch };

constexpr DeviceType device_type_of(std::int32_t stored) {
    return stored == 1 ? DeviceType::DipSwitch : DeviceType::Jumper;
}

// The stored number of the type, for the readers that take it as a number.
constexpr std::int32_t device_type_number(DeviceType type) {
    return type == DeviceType::DipSwitch ? 1 : 0;
}

}  // namespace plexor
