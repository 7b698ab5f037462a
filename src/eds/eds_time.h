#pragma once

#include <string>

#include "eds/eds_writer.h"

namespace plexor::eds {

// "MM-DD-YYYY".
std::string format_eds_date(const LocalTime& time);

// "HH:MMAM" / "HH:MMPM" with the device maker's 12-hour rule: noon itself is
// "12:00AM", the rest of the twelfth hour counts from "00" with "PM".
std::string format_eds_time(const LocalTime& time);

}  // namespace plexor::eds
