// A full compilation of a configuration at every table's limit, against the
// floor of merely reading its documents and writing the same image bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/message.h"
#include "common/xml_doc.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "maximum_configuration.h"

namespace {

namespace fs = std::filesystem;
using plexor::compiler::ProjectCompiler;

// Only the floor benchmark loads these names, each once per iteration, so a document the compiler
// reads but this list lacks would make the floor look cheaper than it is.
constexpr const char* kDocuments[] = {"ParGen.xml",   "sdo.xml",          "sdo_server.xml",
                                      "emcydef.xml",  "emcyword.xml",     "rpdodef.xml",
                                      "sdopdo.xml",   "Transmit_Pdo.xml", "Transmit_PDO_Define.xml",
                                      "NodeGuard.xml"};
// Paired by position with the images vector in the floor benchmark, so both must keep the same
// order and length: index 0 puts the compact image in bank.bin, index 1 the main image in
// bank2.bin.
constexpr const char* kImages[] = {"bank.bin", "bank2.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"};

// The static local builds the configuration on the first call and returns the same folder
// afterwards, so both benchmarks work on identical documents.
const fs::path& project() {
    static const fs::path dir = plexor::bench::make_maximum_configuration("plexor_compiler_bench");
    return dir;
}

class NullSink final : public plexor::MessageSink {
  public:
    void show(const plexor::Message&) override {}
    bool ask(const plexor::Message&) override { return false; }
};

void BM_CompileAndWriteMaximumConfiguration(benchmark::State& state) {
    // Declared outside the loop, so its construction is not timed and each iteration compiles into
    // the object the previous one left.
    ProjectCompiler compiler;
    NullSink sink;
    for (auto _ : state) {
        const auto result = plexor::compiler::Compile_Project(compiler, project(), sink);
        if (!result.ok()) {
            // SkipWithError only marks the run as failed; the break is needed to leave the loop.
            state.SkipWithError(result.error->message.c_str());
            break;
        }
        const auto written = plexor::compiler::Write_Bank_Files(compiler, project());
        if (!written.ok) {
            state.SkipWithError(written.reason.c_str());
            break;
        }
    }
}
BENCHMARK(BM_CompileAndWriteMaximumConfiguration)->Unit(benchmark::kMillisecond);

// The floor: read and parse the same documents once, write the same bytes.
void BM_ReadDocumentsAndWriteImages(benchmark::State& state) {
    ProjectCompiler compiler;
    NullSink sink;
    // Compiled once before the loop, so the timing covers no compilation, only loading and
    // writing.
    if (!plexor::compiler::Compile_Project(compiler, project(), sink).ok()) {
        state.SkipWithError("the configuration does not compile");
        return;
    }
    // Spans copy no bytes, so the compiler must outlive the loop and not compile again during it.
    const std::vector<std::span<const std::uint8_t>> images = {
        compiler.compact.image(), compiler.main.image(), compiler.esp32_parameters.image(),
        compiler.esp32_tables.image()};
    for (auto _ : state) {
        for (const char* name : kDocuments) {
            const plexor::LoadedDocument document = plexor::load_document(project() / name);
            benchmark::DoNotOptimize(document.status);
        }
        for (std::size_t i = 0; i < images.size(); ++i)
            plexor::write_file_atomically(project() / "bin" / kImages[i], images[i]);
    }
}
BENCHMARK(BM_ReadDocumentsAndWriteImages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
