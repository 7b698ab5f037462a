#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "update/update_flags.h"

namespace plexor::update {

// The code that the Ethernet updater and the device's boot loader agree on
// for this product: the updater refuses to write a device whose boot loader
// answers with another. Written into the parameter document as "0x" and two
// upper-case hexadecimal digits.
inline constexpr std::uint8_t kProductProtectionCode = 0x3D;

// Where the images named in the document lie.
struct ImageFolders {
    std::filesystem::path master_dir;   // the maker's firmware images
    std::filesystem::path project_dir;  // the configuration; its images are in bin
};

// The Ethernet updater's parameter document for the device at `address`
// (passed on exactly as given) and the chosen operations, as text. Paths use
// the system's separator.
std::string ethernet_parameter_text(std::string_view address, const Update_Flags& flags,
                                    const ImageFolders& folders);

// Writes that document whole, from nothing, to Ethernet_Update.xml in
// `exe_dir`, replacing an earlier one.
WriteResult Compile_XML_Parameter(const std::filesystem::path& exe_dir, std::string_view address,
                                  const Update_Flags& flags, const ImageFolders& folders);

}  // namespace plexor::update
