#pragma once

#include <filesystem>
#include <string_view>

namespace plexor::update {

// The maker's updater programs, native programs kept in the workspace root
// (Exe_Dir), where the user puts them.
inline constexpr std::string_view kEthernetUpdater = "Ethernet_Update";
inline constexpr std::string_view kSerialUpdater = "Ser_48213_Update";
// The document the Ethernet updater reads its instructions from, written
// beside it just before it starts.
inline constexpr std::string_view kEthernetParameterFile = "Ethernet_Update.xml";

inline std::filesystem::path ethernet_updater(const std::filesystem::path& exe_dir) {
    return exe_dir / kEthernetUpdater;
}
inline std::filesystem::path serial_updater(const std::filesystem::path& exe_dir) {
    return exe_dir / kSerialUpdater;
}
inline std::filesystem::path ethernet_parameter_file(const std::filesystem::path& exe_dir) {
    return exe_dir / kEthernetParameterFile;
}

}  // namespace plexor::update
