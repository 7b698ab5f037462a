#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/document_error.h"
#include "compiler/configuration.h"
#include "eds/eds_model.h"

namespace plexor::eds {

// The local date and time written into the file's creation and modification
// lines.
struct LocalTime {
    int year = 2000;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
};

LocalTime local_now();

struct EdsResult {
    // What stopped the generation; its message is the text to show. A target
    // that cannot be written names the target as the document.
    std::optional<DocumentError> error;
    // Written, but the folder sync that makes it last through a power cut
    // failed: why, for the user. Empty otherwise.
    std::string unconfirmed;
    bool ok() const { return !error.has_value(); }
};

struct EdsBuild {
    std::optional<DocumentError> error;  // what stops the generation
    EdsLines lines;                      // the whole file, when there is no error
    bool ok() const { return !error.has_value(); }
};

// The EDS file of the configuration for `device_type`, built in memory from
// its documents; nothing is written. A ParGen.xml that cannot be read stops
// it as the documents it reads do.
EdsBuild Build_EDS_File(const compiler::Configuration& configuration, std::int32_t device_type,
                        const LocalTime& now);
// The same for the configuration in `project_dir`, read first.
EdsBuild Build_EDS_File(const std::filesystem::path& project_dir, std::int32_t device_type,
                        const LocalTime& now);

// Writes the EDS file of the configuration in `project_dir` to `target` for
// `device_type`. Nothing is written when a document cannot be read, when
// an SDO server row names an object the file holds already, or when the
// target is one of the configuration's documents; an existing target is
// replaced atomically.
EdsResult Write_EDS_File(const compiler::Configuration& configuration,
                         const std::filesystem::path& target, std::int32_t device_type,
                         const LocalTime& now);
EdsResult Write_EDS_File(const std::filesystem::path& project_dir,
                         const std::filesystem::path& target, std::int32_t device_type,
                         const LocalTime& now);

// The error of a `kind` file ("EDS", "DCF") that cannot be written to
// `target`, naming the target and the reason.
EdsResult unwritable(std::string_view kind, const std::filesystem::path& target,
                     std::string reason);

// Writes what `build` gives to `target` atomically, unless the target is a
// document of the configuration (then nothing is built) or the build fails.
EdsResult write_lines(const std::filesystem::path& project_dir, const std::filesystem::path& target,
                      std::string_view kind, const std::function<EdsBuild()>& build);

}  // namespace plexor::eds
