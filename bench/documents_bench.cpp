// Reading a document just under the 64 MiB a reader takes, in the shapes that
// cost the most memory, with the peak memory each reading adds, as a counter
// and as a multiple of the file's size (the goal: at most ten times). The
// compilation and the check are measured on a configuration holding such a
// document, as they read every document of it.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "check/configuration_check.h"
#include "common/atomic_file.h"
#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "documents/document_specs.h"
#include "documents/text_rows.h"
#include "language/lang_table.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kFileBytes = plexor::kLargestReadFile - 4096;

// The shapes: one row element repeated up to the size.
struct Shape {
    const char* name;
    std::string_view row;
};
constexpr Shape kShapes[] = {
    // Empty rows: the most elements in the fewest bytes.
    {"empty_rows", "<row/>"},
    // Short attributes: the most tree just under what a reader parses.
    {"short_attributes", "<r a=\"111\" b=\"111\" c=\"111\" d=\"111\" e=\"111\" f=\"111\" g=\"111\" "
                         "h=\"111\"/>"},
    // Rows as the forms write them.
    {"written_rows", "<row index=\"40\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>\n"},
    // Rows whose text reaches the longest a cell holds.
    {"longest_cells", ""},
};

std::string document_of(const Shape& shape) {
    const std::string row =
        shape.row.empty()
            ? "<row index=\"40\" subindex=\"0\" nrpdo=\"1\" poscomp=\"" +
                  std::string(plexor::documents::kMostCellBytes, '1') + "\"/>\n"
            : std::string(shape.row);
    std::string text = "<sdopdo>";
    text.reserve(kFileBytes);
    while (text.size() + row.size() + 9 <= kFileBytes)
        text += row;
    return text + "</sdopdo>";
}

// One folder holding each shape as a configuration of that one document.
const fs::path& shape_folder(const Shape& shape) {
    static std::map<std::string, fs::path> folders;
    auto [it, added] = folders.try_emplace(shape.name);
    if (added) {
        it->second = fs::temp_directory_path() /
                     ("plexor_documents_bench_" + std::to_string(::getpid())) / shape.name;
        fs::create_directories(it->second);
        std::ofstream(it->second / plexor::documents::kSdoPdo.file, std::ios::binary)
            << document_of(shape);
    }
    return it->second;
}

// Resident memory from /proc/self/status, in KiB: "VmRSS" now, "VmHWM" the peak.
std::uint64_t status_kib(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::stoull(line.substr(field.size() + 1));
    }
    return 0;
}

// Measures the peak that `work` adds to what the process holds before it.
template <typename Work>
void measure_peak(benchmark::State& state, Work work) {
    std::uint64_t added_kib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // What earlier runs freed goes back to the system, so that it is not
        // reused unseen; then the peak becomes the present size (Linux 4.0
        // and later).
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t before = status_kib("VmRSS");
        state.ResumeTiming();
        work();
        state.PauseTiming();
        added_kib = std::max(added_kib, status_kib("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(added_kib) / 1024.0;
    state.counters["peak_x_file"] = static_cast<double>(added_kib) * 1024.0 / kFileBytes;
}

void BM_ReadRows(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const fs::path file = shape_folder(shape) / plexor::documents::kSdoPdo.file;
    state.SetLabel(shape.name);
    measure_peak(state, [&file] {
        const plexor::documents::TextRows rows =
            plexor::documents::read_text_rows(file, plexor::documents::kSdoPdo);
        benchmark::DoNotOptimize(rows.rows.data());
    });
}
BENCHMARK(BM_ReadRows)->DenseRange(0, 3)->Iterations(2)->Unit(benchmark::kMillisecond);

class NullSink final : public plexor::MessageSink {
  public:
    void show(const plexor::Message&) override {}
    bool ask(const plexor::Message&) override { return false; }
};

void BM_Compile(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const fs::path& project = shape_folder(shape);
    state.SetLabel(shape.name);
    measure_peak(state, [&project] {
        plexor::compiler::ProjectCompiler compiler;
        NullSink sink;
        benchmark::DoNotOptimize(plexor::compiler::Compile_Project(compiler, project, sink));
    });
}
BENCHMARK(BM_Compile)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Check(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const fs::path& project = shape_folder(shape);
    plexor::language::LangTable texts;
    plexor::language::Load_Default_Language(texts);
    state.SetLabel(shape.name);
    measure_peak(state, [&project, &texts] {
        const plexor::check::CheckReport report =
            plexor::check::Check_Configuration(project, texts);
        benchmark::DoNotOptimize(report.findings.data());
    });
}
BENCHMARK(BM_Check)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Every large block straight from the system and back to it when freed:
    // the allocator would otherwise keep freed memory and hand it out again
    // without raising the peak.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(fs::temp_directory_path() /
                       ("plexor_documents_bench_" + std::to_string(::getpid())),
                   ignored);
    return 0;
}
