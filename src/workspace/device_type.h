#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace plexor::workspace {

// Device_Type of a ParGen.xml: 0 when the document is missing or malformed,
// its first top-level node has no Device_Type child, or the text is not
// integer text.
std::int32_t read_device_type(const std::filesystem::path& pargen_file);

// The device's IP address as Set Communication keeps it ("10.0.0.50"), from
// the four ETH_IP fields; nothing when the file or a field is missing.
std::optional<std::string> read_device_ip(const std::filesystem::path& pargen_file);

}  // namespace plexor::workspace
