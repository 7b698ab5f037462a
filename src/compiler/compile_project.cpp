#include "compiler/compile_project.h"

#include <algorithm>
#include <array>

#include "common/atomic_file.h"
#include "compiler/project_compiler.h"
#include "documents/document_specs.h"

namespace plexor::compiler {
namespace {

// Reset, clear and read one build.
std::optional<DocumentError> build_model(CompileModel& model, const ProjectDocuments& docs) {
    Reset_Parameters(model.Device_Parameters);
    Clear_Tables(model.Tables);
    Read_General_Parameters(model.Device_Parameters, docs.ParGen);
    return Read_All_Tables(model, docs);
}

}  // namespace

std::optional<DocumentError> Build_Table_Images(ProjectCompiler& compiler,
                                                const ProjectDocuments& docs) {
    if (auto error = build_model(compiler.model, docs))
        return error;
    std::span<std::uint8_t> main = compiler.main.bytes;
    const std::size_t tables_end = Write_Tables(compiler.model.Tables, 0, main);
    std::fill(main.begin() + static_cast<std::ptrdiff_t>(tables_end),
              main.begin() + static_cast<std::ptrdiff_t>(kMainParameterBlockPosition),
              std::uint8_t{0});
    compiler.main.length =
        Write_Parameter_Block(compiler.model.Device_Parameters, kMainParameterBlockPosition, main);

    // The ESP32 build resets, clears and reads the same loaded documents as the
    // main build and differs only in the table addresses, so reading them a
    // second time would give these very tables, and writing them these very
    // bytes: only the addresses change.
    compiler.model.Device_Parameters.Table_Address = kEsp32TableAddresses;
    std::copy(main.begin(), main.begin() + static_cast<std::ptrdiff_t>(tables_end),
              compiler.esp32_tables.bytes.begin());
    compiler.esp32_tables.length = tables_end;
    compiler.esp32_parameters.length =
        Write_Parameter_Block(compiler.model.Device_Parameters, 0, compiler.esp32_parameters.bytes);
    return std::nullopt;
}

CompileResult Compile_Project(ProjectCompiler& compiler, const std::filesystem::path& project_dir,
                              MessageSink& sink) {
    // A failed compilation leaves no image to write.
    for (ImageBuffer* image :
         {&compiler.compact, &compiler.main, &compiler.esp32_parameters, &compiler.esp32_tables})
        image->length = 0;

    ProjectDocuments docs;
    if (auto error = load_project_documents(project_dir, docs))
        return CompileResult{error};

    const CompactResult compact =
        Build_Compact_Image(compiler.compact_lists, docs, compiler.compact.bytes, sink);
    if (compact.error)
        return CompileResult{compact.error};

    if (auto error = Build_Table_Images(compiler, docs)) {
        compiler.main.length = compiler.esp32_parameters.length = compiler.esp32_tables.length = 0;
        return CompileResult{error};
    }
    compiler.compact.length = compact.length;
    return CompileResult{};
}

std::vector<BankFileFailure> Write_Bank_Files(const ProjectCompiler& compiler,
                                              const std::filesystem::path& project_dir) {
    const std::filesystem::path bin = project_dir / documents::kBinFolder;
    const std::array<std::pair<const char*, const ImageBuffer*>, 4> files = {{
        {"bank.bin", &compiler.compact},
        {"bank2.bin", &compiler.main},
        {"bank_ESP32_1.bin", &compiler.esp32_parameters},
        {"bank_ESP32_2.bin", &compiler.esp32_tables},
    }};
    std::vector<BankFileFailure> failures;
    // Only a successful compilation leaves images behind; never replace the
    // files of the previous one with empty ones.
    const bool compiled = std::all_of(files.begin(), files.end(),
                                      [](const auto& file) { return file.second->length > 0; });
    if (!compiled) {
        for (const auto& [name, image] : files)
            failures.push_back({bin / name, "the configuration has not been compiled"});
        return failures;
    }
    // A configuration copied in without its bin folder still gets its images;
    // a folder that cannot be made shows as the files' write failures.
    if (std::error_code ec; !std::filesystem::is_directory(bin, ec))
        std::filesystem::create_directory(bin, ec);
    for (const auto& [name, image] : files) {
        const WriteResult written = write_file_atomically(bin / name, image->image());
        if (!written.ok)
            failures.push_back({bin / name, written.reason});
    }
    return failures;
}

}  // namespace plexor::compiler
