#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "update/update_flags.h"

namespace plexor::update {

// The serial updater's arguments, one string each: the port's device path
// ("/dev/ttyUSB0"), the four option tokens in fixed order ("FW" "FR" "PW" "PR",
// "NO" for each one not chosen), the firmware image in `master_dir` and the
// configuration's bin folder, which ends in a separator because the updater
// is given the folder, not single files.
std::vector<std::string> Build_Serial_Parameters(const std::string& port, const Update_Flags& flags,
                                                 const std::filesystem::path& master_dir,
                                                 const std::filesystem::path& project_dir);

}  // namespace plexor::update
