// A whole configuration packed into one input (see packed_configuration.h),
// compiled and turned into an EDS file as plexor-cli does. What must hold
// whatever the documents say: a compilation gives the same bytes whatever was
// compiled before, images of the documented sizes with the right checksums,
// and the four files on disk; the EDS file is ASCII with CR LF line ends; and
// a message never grows with the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "common/le_bytes.h"
#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "documents/document_specs.h"
#include "eds/eds_writer.h"
#include "fuzz_check.h"
#include "packed_configuration.h"
#include "scratch_folder.h"
#include "workspace/device_type.h"

namespace {

namespace fs = std::filesystem;
using plexor::compiler::ImageBuffer;
using plexor::compiler::ProjectCompiler;

// A message quotes at most a piece of any value; the rest is our own text and
// the paths of this folder.
constexpr std::size_t kLongestMessage = 1000;

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool checksum_holds(std::span<const std::uint8_t> block) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 2044; ++i)
        sum += block[i];
    return plexor::load_u32(block, 2044) == sum;
}

void check_images(const ProjectCompiler& compiler, const fs::path& project) {
    FUZZ_CHECK(compiler.main.length == 67584);
    FUZZ_CHECK(compiler.esp32_parameters.length == 2048);
    FUZZ_CHECK(compiler.esp32_tables.length == 55040);
    FUZZ_CHECK(compiler.compact.length > 0 &&
               compiler.compact.length <= plexor::compiler::kImageBufferSize);
    FUZZ_CHECK(checksum_holds(compiler.main.image().subspan(0x10000)));
    FUZZ_CHECK(checksum_holds(compiler.esp32_parameters.image()));
    // Both builds lay out the same tables; only the addresses differ.
    FUZZ_CHECK(std::equal(compiler.esp32_tables.image().begin(),
                          compiler.esp32_tables.image().end(), compiler.main.image().begin()));

    FUZZ_CHECK(plexor::compiler::Write_Bank_Files(compiler, project).ok);
    const std::pair<const char*, const ImageBuffer*> files[] = {
        {"bank.bin", &compiler.compact},
        {"bank2.bin", &compiler.main},
        {"bank_ESP32_1.bin", &compiler.esp32_parameters},
        {"bank_ESP32_2.bin", &compiler.esp32_tables},
    };
    for (const auto& [name, image] : files) {
        const std::span<const std::uint8_t> bytes = image->image();
        FUZZ_CHECK(read_all(project / "bin" / name) == std::string(bytes.begin(), bytes.end()));
    }
}

void check_eds(const fs::path& project) {
    const fs::path target = project / "device.eds";
    const std::int32_t device_type =
        plexor::workspace::read_device_type(project / plexor::documents::kParGen.file);
    const plexor::eds::EdsResult result =
        plexor::eds::Write_EDS_File(project, target, device_type, {2024, 3, 7, 13, 7});
    if (!result.ok()) {
        FUZZ_CHECK(!result.error->message.empty());
        FUZZ_CHECK(result.error->message.size() < kLongestMessage);
        return;
    }
    const std::string text = read_all(target);
    FUZZ_CHECK(text.starts_with("[FileInfo]\r\n"));
    FUZZ_CHECK(text.ends_with("\r\n\r\n"));
    for (std::size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(static_cast<unsigned char>(text[i]) < 0x80);
        FUZZ_CHECK(text[i] != '\n' || (i > 0 && text[i - 1] == '\r'));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder scratch;
    // Both compilers are kept from input to input, as the program keeps its
    // one; the second compiles every other input only, so the two come to
    // each input from different earlier ones and must still agree.
    static ProjectCompiler compiler;
    static ProjectCompiler other;
    static bool other_compiles = false;
    other_compiles = !other_compiles;
    const fs::path project = scratch.path() / "Plant";
    write_packed_configuration(std::string_view(reinterpret_cast<const char*>(data), size),
                               project);

    plexor::CollectingSink sink;
    const plexor::compiler::CompileResult result =
        plexor::compiler::Compile_Project(compiler, project, sink);
    for (const plexor::Message& message : sink.messages)
        FUZZ_CHECK(message.text.size() < kLongestMessage);
    if (!result.ok())
        FUZZ_CHECK(result.error->message.size() < kLongestMessage);
    if (other_compiles) {
        plexor::CollectingSink other_sink;
        const plexor::compiler::CompileResult other_result =
            plexor::compiler::Compile_Project(other, project, other_sink);
        FUZZ_CHECK(result.ok() == other_result.ok());
        if (result.ok()) {
            for (const auto image :
                 {&ProjectCompiler::compact, &ProjectCompiler::main,
                  &ProjectCompiler::esp32_parameters, &ProjectCompiler::esp32_tables}) {
                const std::span<const std::uint8_t> a = (compiler.*image).image();
                const std::span<const std::uint8_t> b = (other.*image).image();
                FUZZ_CHECK(std::equal(a.begin(), a.end(), b.begin(), b.end()));
            }
        } else {
            FUZZ_CHECK(result.error->message == other_result.error->message);
        }
    }
    if (result.ok())
        check_images(compiler, project);
    check_eds(project);
    return 0;
}
