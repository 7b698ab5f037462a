#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/document_error.h"
#include "common/message.h"

namespace plexor::compiler {

struct CompileResult {
    std::optional<DocumentError> error;  // empty: the four images are ready
    bool ok() const { return !error.has_value(); }
};

// One image file that could not be written, and why.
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

// Writes bank.bin, bank2.bin, bank_ESP32_1.bin and bank_ESP32_2.bin into
// project_dir/bin, each atomically, from the latest successful compilation.
// Returns the files that could not be written (empty on success).
std::vector<BankFileFailure> Write_Bank_Files(const ProjectCompiler& compiler,
                                              const std::filesystem::path& project_dir);

}  // namespace plexor::compiler
