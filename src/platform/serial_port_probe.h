#pragma once

#include <string>
#include <vector>

namespace plexor::platform {

// Lists the serial ports present on this machine by their device paths
// ("/dev/ttyUSB0"), ports that another program holds included, in any order.
// The GUI implements it with the toolkit's port list; tests inject a fixed one.
class SerialPortProbe {
  public:
    virtual ~SerialPortProbe() = default;
    virtual std::vector<std::string> present_ports() = 0;
};

}  // namespace plexor::platform
