/*
 * Turns a loaded configuration into four byte images that share one allocation, then writes them
 * to disk as a set. Compiling first zeroes the lengths, then builds the compact image and after it
 * the table images. The length of an image is what links compiling to writing: a zero length makes
 * the write step refuse the whole set. The variants that take a folder read the configuration
 * first and then follow the same path.
 */
#include "compiler/compile_project.h"

#include <algorithm>
#include <array>

#include "common/file_set.h"
#include "compiler/configuration.h"
#include "compiler/project_compiler.h"
#include "documents/document_specs.h"

namespace plexor::compiler {
namespace {

// Reset, clear and read one build.
std::optional<DocumentError> build_model(CompileModel& model, const ProjectDocuments& docs) {
    // Both calls must precede the reading. An absent ParGen document leaves the record as it is,
    // so the reset values are then the ones that reach the device, and the table readers append,
    // so rows of an earlier build would stay in front of the new ones.
    Reset_Parameters(model.Device_Parameters);
    Clear_Tables(model.Tables);
    Read_General_Parameters(model.Device_Parameters, *docs.ParGen);
    return Read_All_Tables(model, docs);
}

}  // namespace

// The slices are equal and consecutive: compact starts at 0, main at kImageBufferSize, the ESP32
// parameters at twice and the ESP32 tables at three times that size. The spans own nothing, so
// image_memory_ must stay allocated for as long as any of them is used.
ProjectCompiler::ProjectCompiler() : image_memory_(4 * kImageBufferSize) {
    const std::span<std::uint8_t> memory = image_memory_.as<std::uint8_t>();
    std::size_t next = 0;
    for (ImageBuffer* image : {&compact, &main, &esp32_parameters, &esp32_tables}) {
        image->bytes = memory.subspan(next, kImageBufferSize);
        next += kImageBufferSize;
    }
}

std::optional<DocumentError> Build_Table_Images(ProjectCompiler& compiler,
                                                const ProjectDocuments& docs) {
    // Returning here leaves the model partly filled, but no length has been set yet, so nothing of
    // it can be written.
    if (auto error = build_model(compiler.model, docs))
        return error;
    std::span<std::uint8_t> main = compiler.main.bytes;
    const std::size_t tables_end = Write_Tables(compiler.model.Tables, 0, main);
    // The buffer is kept between builds, so a shorter set of tables would otherwise leave bytes of
    // a longer earlier one in the gap before the parameter block. The tables must end at or before
    // that block.
    std::fill(main.begin() + static_cast<std::ptrdiff_t>(tables_end),
              main.begin() + static_cast<std::ptrdiff_t>(kMainParameterBlockPosition),
              std::uint8_t{0});
    // This block has to be written before Table_Address changes below. Both parameter blocks come
    // from the same record, and the other order would put the ESP32 addresses into the main image.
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
    // The block starts at 0 here because the ESP32 gets parameters and tables as separate images,
    // while the main image holds both.
    compiler.esp32_parameters.length =
        Write_Parameter_Block(compiler.model.Device_Parameters, 0, compiler.esp32_parameters.bytes);
    return std::nullopt;
}

CompileResult Compile_Project(ProjectCompiler& compiler, const Configuration& configuration,
                              MessageSink& sink) {
    // A failed compilation leaves no image to write.
    for (ImageBuffer* image :
         {&compiler.compact, &compiler.main, &compiler.esp32_parameters, &compiler.esp32_tables})
        image->length = 0;

    // The lengths are already zero at this point, so an unreadable document also blocks the images
    // of the previous compilation from being written.
    if (configuration.unreadable)
        return CompileResult{configuration.unreadable};
    const ProjectDocuments& docs = configuration.values;

    const CompactResult compact =
        Build_Compact_Image(compiler.compact_lists, docs, compiler.compact.bytes, sink);
    if (compact.error)
        return CompileResult{compact.error};

    if (auto error = Build_Table_Images(compiler, docs)) {
        compiler.main.length = compiler.esp32_parameters.length = compiler.esp32_tables.length = 0;
        return CompileResult{error};
    }
    // The compact length is published last, once the table images exist too. A table that
    // overflows therefore leaves it at 0.
    compiler.compact.length = compact.length;
    return CompileResult{};
}

CompileResult Compile_Project(ProjectCompiler& compiler, const std::filesystem::path& project_dir,
                              MessageSink& sink) {
    // The object returned by Read_Configuration lives until the end of this full expression, so
    // the reference to its contents holds for the whole compilation.
    return Compile_Project(compiler, *Read_Configuration(project_dir), sink);
}

WriteResult Write_Bank_Files(const ProjectCompiler& compiler,
                             const std::filesystem::path& project_dir, FileSystem& fs) {
    const std::filesystem::path bin = project_dir / documents::kBinFolder;
    const std::array<std::pair<std::string_view, const ImageBuffer*>, 4> images = {{
        {"bank.bin", &compiler.compact},
        {"bank2.bin", &compiler.main},
        {"bank_ESP32_1.bin", &compiler.esp32_parameters},
        {"bank_ESP32_2.bin", &compiler.esp32_tables},
    }};
    // Only a successful compilation leaves images behind; never replace the
    // files of the previous one with empty ones.
    const bool compiled = std::all_of(images.begin(), images.end(),
                                      [](const auto& image) { return image.second->length > 0; });
    if (!compiled)
        return WriteResult{false, bin, "the configuration has not been compiled"};

    std::vector<SetFile> files;
    for (const auto& [name, image] : images) {
        const std::span<const std::uint8_t> bytes = image->image();
        // The size is passed explicitly, so zero bytes inside an image do not end the text view
        // early.
        files.push_back(
            {name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
    }
    // A configuration copied in without its bin folder still gets its images;
    // a folder that cannot be made shows as the set's write failure.
    if (std::error_code ec; !std::filesystem::is_directory(bin, ec))
        std::filesystem::create_directory(bin, ec);
    return replace_files_together(bin, files, fs);
}

// The compile error is looked at first, because after one no write was tried and the written
// member describes nothing. Success gives an empty string.
std::string BuildResult::failure_text() const {
    if (error)
        return error->message;
    if (!written.ok)
        return written.file.string() + " was not written: " + written.reason;
    return {};
}

BuildResult Compile_And_Write(ProjectCompiler& compiler, const Configuration& configuration,
                              MessageSink& sink, FileSystem& fs) {
    BuildResult result;
    result.error = Compile_Project(compiler, configuration, sink).error;
    if (!result.error)
        result.written = Write_Bank_Files(compiler, configuration.project_dir, fs);
    return result;
}

BuildResult Compile_And_Write(ProjectCompiler& compiler, const std::filesystem::path& project_dir,
                              MessageSink& sink, FileSystem& fs) {
    return Compile_And_Write(compiler, *Read_Configuration(project_dir), sink, fs);
}

}  // namespace plexor::compiler
