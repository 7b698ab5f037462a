#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/document_error.h"
#include "common/file_system.h"
#include "common/message.h"

namespace plexor::compiler {

struct CompileResult {
    std::optional<DocumentError> error;  // empty: the four images are ready
    bool ok() const { return !error.has_value(); }
};

class ProjectCompiler;  // defined by the compiler module
struct Configuration;

// Builds the four device images of the configuration. Plain messages that do
// not stop the build ("File EMCY xml not found") go to `sink`; an error stops
// it and nothing may be written. A document that could not be read is such
// an error.
CompileResult Compile_Project(ProjectCompiler& compiler, const Configuration& configuration,
                              MessageSink& sink);
// The same for the configuration in `project_dir`, read first.
CompileResult Compile_Project(ProjectCompiler& compiler, const std::filesystem::path& project_dir,
                              MessageSink& sink);

// Replaces bank.bin, bank2.bin, bank_ESP32_1.bin and bank_ESP32_2.bin in
// project_dir/bin with the images of the latest successful compilation, as
// one set: afterwards bin holds the four new files or the four old ones, never
// a mix, whatever fails or however the program ends on the way. A device
// loaded from a mix would run the tables of one configuration with the
// parameters of another. On failure says which file (or the bin folder) and
// why; the four old files are then all still there (unless the file system
// cannot exchange two names and a rename fails half-way).
WriteResult Write_Bank_Files(const ProjectCompiler& compiler,
                             const std::filesystem::path& project_dir,
                             FileSystem& fs = system_file_system());

// What compiling a configuration and writing its images came to: the error
// that stopped the compilation, or else how the write went.
struct BuildResult {
    std::optional<DocumentError> error;
    WriteResult written;

    // True only when all four images were written.
    bool ok() const { return !error && written.ok; }
    // The one wording of a failure, for the command line and the configurator
    // alike: the compiler's message, or which file was not written and why.
    std::string failure_text() const;
};

// Compile_Project, then Write_Bank_Files when it succeeded: what `plexor-cli
// compile` and Update Device both do. An update must never load the images
// of an earlier build, so only ok() means the files in bin are this
// configuration's.
BuildResult Compile_And_Write(ProjectCompiler& compiler, const Configuration& configuration,
                              MessageSink& sink, FileSystem& fs = system_file_system());
BuildResult Compile_And_Write(ProjectCompiler& compiler, const std::filesystem::path& project_dir,
                              MessageSink& sink, FileSystem& fs = system_file_system());

}  // namespace plexor::compiler
