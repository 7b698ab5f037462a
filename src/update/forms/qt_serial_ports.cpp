/*
 * Returns each port's system location, such as /dev/ttyS0, in the order Qt reports it; EnumPorts
 * does the sorting and drops repeats.
 */
#include "update/forms/qt_serial_ports.h"

#include <QSerialPortInfo>

namespace plexor::update {

std::vector<std::string> QtSerialPorts::present_ports() {
    std::vector<std::string> ports;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        ports.push_back(port.systemLocation().toStdString());
    }
    return ports;
}

}  // namespace plexor::update
