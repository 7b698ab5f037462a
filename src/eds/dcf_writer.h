#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "eds/dcf_build.h"
#include "eds/eds_writer.h"

namespace plexor::compiler {
struct CompileModel;
}

namespace plexor::eds {

struct DcfOptions {
    std::int32_t device_type = 0;  // as for the EDS file
    LocalTime now;
    // The node ID to commission instead of the configuration's CAN_ID.
    std::optional<std::int64_t> node_id;
};

// The values the configuration sets, as its compiled images hold them: the
// heartbeat time, the SYNC producer and its period (0 without SYNC), and for
// each PDO the EDS describes its COB-ID, transmission type and mapping.
std::vector<ConfiguredValue> configured_values(const compiler::CompileModel& model,
                                               const PdoTables& tables, std::int32_t device_type);

// The commissioning of the compiled configuration: node ID (the option's
// when given), bit rate and `name` as the node's name.
DeviceCommissioning device_commissioning(const compiler::CompileModel& model,
                                         const std::string& name,
                                         std::optional<std::int64_t> node_id);

// The device configuration file of the configuration in `project_dir`, to be
// saved as `file_name`, built in memory: its EDS file with the values the
// configuration sets. The configuration's name is the folder's name.
// Nothing is written.
DcfBuild Build_DCF_File(const compiler::Configuration& configuration, std::string_view file_name,
                        const DcfOptions& options);
DcfBuild Build_DCF_File(const std::filesystem::path& project_dir, std::string_view file_name,
                        const DcfOptions& options);

// Writes the device configuration file of the configuration in `project_dir`
// to `target`, atomically. Nothing is written when the EDS file or the device
// images cannot be built, when a value does not fit its object, or when the
// target is one of the configuration's documents.
EdsResult Write_DCF_File(const compiler::Configuration& configuration,
                         const std::filesystem::path& target, const DcfOptions& options);
EdsResult Write_DCF_File(const std::filesystem::path& project_dir,
                         const std::filesystem::path& target, const DcfOptions& options);

// The configuration's name: the last component of its folder, also when
// the folder is given as "." or with a trailing "/".
std::string configuration_name(const std::filesystem::path& project_dir);

}  // namespace plexor::eds
