#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "eds_test_support.h"

namespace plexor::eds::test {

// What a master's configuration tool holds a device configuration file to,
// beyond the EDS's own rules: [DeviceComissioning] with exactly its seven
// keys, a node ID 1..127 and a bit rate the file declares supported (unless
// `bit_rate_warned`: the check warned of it); a "ParameterValue" only on an
// entry that has a data type, given as a plain number (no $NODEID) that the
// type can hold; "LastEDS" beside "FileName". Empty when the file is sound.
std::vector<std::string> dcf_problems(const EdsFile& dcf, bool bit_rate_warned = false);

// The lines of a DCF text without those only a DCF has (LastEDS, the
// commissioning section, ParameterValue), and without the FileName line:
// what must be the EDS of the same configuration line for line.
std::vector<std::string> shared_eds_lines(std::string_view text);

// A ParameterValue or DefaultValue as a number; nothing for any other text.
std::optional<std::uint64_t> dcf_number(std::string_view text);

}  // namespace plexor::eds::test
