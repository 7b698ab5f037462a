#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/document_error.h"
#include "common/file_system.h"
#include "common/message.h"

namespace plexor::compiler {

struct CompileResult {
    std::optional<DocumentError> error;  // empty: the four images are ready
    bool ok() const { return !error.has_value(); }
};

// The image file (or the bin folder) that could not be written, and why.
struct BankFileFailure {
    std::filesystem::path file;
    std::string reason;
};

class ProjectCompiler;  // defined by the compiler module

// Builds the four device images of the configuration in `project_dir`.
// Plain messages that do not stop the build ("File EMCY xml not found") go to
// `sink`; an error stops it and nothing may be written.
CompileResult Compile_Project(ProjectCompiler& compiler, const std::filesystem::path& project_dir,
                              MessageSink& sink);

// Replaces bank.bin, bank2.bin, bank_ESP32_1.bin and bank_ESP32_2.bin in
// project_dir/bin with the images of the latest successful compilation, as
// one set: afterwards bin holds the four new files or the four old ones, never
// a mix, whatever fails or however the program ends on the way. A device
// loaded from a mix would run the tables of one configuration with the
// parameters of another. Returns what failed, nothing when all four were
// written; after a failure the four old files are all still there (unless
// the file system cannot exchange two names and a rename fails half-way).
std::optional<BankFileFailure> Write_Bank_Files(const ProjectCompiler& compiler,
                                                const std::filesystem::path& project_dir,
                                                FileSystem& fs = system_file_system());

}  // namespace plexor::compiler
