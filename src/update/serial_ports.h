#pragma once

#include <string>
#include <vector>

#include "platform/serial_port_probe.h"

namespace plexor::update {

// The serial ports the serial dialog offers: the probe's device paths, each
// once, in ascending order with numbers compared by value, so that
// /dev/ttyUSB2 comes before /dev/ttyUSB10.
std::vector<std::string> EnumPorts(platform::SerialPortProbe& probe);

// The order EnumPorts lists ports in: true when `a` comes before `b`.
bool port_before(const std::string& a, const std::string& b);

}  // namespace plexor::update
