#pragma once

#include <string_view>

#include "common/maker_web_host.h"

namespace plexor {

// The product's identity, shown in every title band and in the About box.
inline constexpr std::string_view SW_Code = "DA48213";
inline constexpr std::string_view SW_Description = "CANopen / Modbus TCP Slave - Converter";
inline constexpr std::string_view SW_Version = "2.205";
inline constexpr std::string_view Main_Title =
    "Quenlix - Configurator DA48213 - CANopen / Modbus TCP Slave ";

// The maker's web server, as the build was configured; every address built
// for it starts here.
inline constexpr std::string_view Maker_Web_Host = PLEXOR_MAKER_WEB_HOST;

}  // namespace plexor
