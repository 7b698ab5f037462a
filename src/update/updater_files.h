#pragma once

#include <array>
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

// The firmware images in the MASTER folder that "Firmware" writes: the
// Ethernet updater writes the main processor's and the ESP32's, the serial
// updater one.
inline constexpr std::string_view kEthernetFirmware = "sim48213K.sim";
inline constexpr std::string_view kEsp32Firmware = "sim48213_ESP32.sim";
inline constexpr std::string_view kSerialFirmware = "sim48213.sim";

inline std::array<std::filesystem::path, 2> ethernet_firmware_images(
    const std::filesystem::path& master_dir) {
    return {master_dir / kEthernetFirmware, master_dir / kEsp32Firmware};
}
inline std::filesystem::path serial_firmware_image(const std::filesystem::path& master_dir) {
    return master_dir / kSerialFirmware;
}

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
