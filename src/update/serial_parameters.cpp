/*
 * Turns the chosen port, the option flags and two folders into the seven strings of the serial
 * updater's command line.
 */
#include "update/serial_parameters.h"

#include "update/updater_files.h"

namespace plexor::update {

namespace {

std::string token(bool chosen, const char* word) {
    return chosen ? word : "NO";
}

}  // namespace

std::vector<std::string> Build_Serial_Parameters(const std::string& port, const Update_Flags& flags,
                                                 const std::filesystem::path& master_dir,
                                                 const std::filesystem::path& project_dir) {
    // Position carries the meaning, so an option not chosen still fills its place: with only
    // firmware writing chosen, the tokens are FW NO NO NO.
    return {
        port,
        token(flags.Write_Firmware, "FW"),
        token(flags.Read_Back_Firmware, "FR"),
        token(flags.Write_Configuration, "PW"),
        token(flags.Read_Back_Configuration, "PR"),
        serial_firmware_image(master_dir).string(),
        // An empty last component leaves the trailing separator.
        (project_dir / "bin" / "").string(),
    };
}

}  // namespace plexor::update
