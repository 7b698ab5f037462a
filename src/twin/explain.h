#pragma once

#include <string>

#include "check/register_map.h"
#include "twin/twin_config.h"

namespace plexor::twin {

// What `plexor-cli simulate --explain` prints: the configuration's CANopen
// settings as the twin runs them, every choice of the gateway's behaviour in
// words, what is not simulated, and the map of each Modbus register to the
// CANopen bytes behind it.
std::string explain_text(const TwinConfig& config, const check::RegisterMap& map);

// The same, with the map the configuration was loaded with.
std::string explain_text(const TwinConfig& config, const language::LangTable& texts);

}  // namespace plexor::twin
