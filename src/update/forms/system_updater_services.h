/*
 * Builds the launcher, clock, echo client and port list and hands them out as one bundle, by a
 * reference that is valid only while this object lives.
 */
#pragma once

#include "gui/gui_services.h"
#include "platform/clock.h"
#include "platform/icmp_echo_client.h"
#include "platform/process_launcher.h"
#include "update/forms/qt_serial_ports.h"

namespace plexor::update {

// This machine's own services for an update dialog that was given none.
class SystemUpdaterServices {
  public:
    SystemUpdaterServices() = default;
    SystemUpdaterServices(const SystemUpdaterServices&) = delete;
    SystemUpdaterServices& operator=(const SystemUpdaterServices&) = delete;

    const gui::UpdaterServices& services() const { return services_; }

  private:
    platform::PosixLauncher launcher_;
    platform::SteadyClock clock_;
    platform::IcmpEchoClient echo_;
    QtSerialPorts ports_;
    // Must stay the last member: members are built in declaration order, and this one is
    // initialized from the four above.
    gui::UpdaterServices services_{launcher_, clock_, echo_, ports_};
};

}  // namespace plexor::update
