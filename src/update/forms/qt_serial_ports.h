#pragma once

#include <string>
#include <vector>

#include "platform/serial_port_probe.h"

namespace plexor::update {

// The serial ports the toolkit finds on this machine. It reads the system's
// device list without opening the ports, so a port that another program
// holds is listed too; a USB adapter plugged in since the last call is in.
class QtSerialPorts final : public platform::SerialPortProbe {
  public:
    std::vector<std::string> present_ports() override;
};

}  // namespace plexor::update
