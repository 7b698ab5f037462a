#pragma once

#include <cstdint>
#include <filesystem>

namespace plexor::workspace {

// Device_Type of a ParGen.xml: 0 when the document is missing or malformed,
// its first top-level node has no Device_Type child, or the text is not
// integer text.
std::int32_t read_device_type(const std::filesystem::path& pargen_file);

}  // namespace plexor::workspace
