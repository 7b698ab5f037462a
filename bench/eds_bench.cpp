// The largest EDS file the editors can produce: 16 receive and 16 transmit
// PDOs of 8 bytes and a full SDO server table of 1500 rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "eds/eds_loaders.h"
#include "eds/eds_writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPdos = 16;
constexpr int kSdoServerRows = 1500;

void write_text(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string pdo_document(const char* root, const char* cob_key, const char* dim_key, int base) {
    std::string text = std::string("<") + root + ">\n";
    for (int k = 0; k < kPdos; ++k) {
        text += std::string("  <row ") + cob_key + "=\"" + std::to_string(base + k) + "\" " +
                dim_key + "=\"8\"/>\n";
    }
    return text + "</" + root + ">\n<!--SW_VERSION = 2.205-->\n";
}

// `indexes` distinct object indexes, the rows spread over them.
std::string sdo_server_document(int indexes) {
    std::string text = "<SDO_Server>\n";
    for (int row = 0; row < kSdoServerRows; ++row) {
        const int index = 0x2000 + row % indexes;
        const int sub = 1 + row / indexes;
        text += "  <row Address=\"" + std::to_string(row) +
                "\" HiWord=\"1\" LoWord=\"2\" R_W=\"ReadWrite\" Index=\"" + std::to_string(index) +
                "\" SubIndex=\"" + std::to_string(sub) + "\" nByte=\"" +
                std::to_string(1 << (row % 3)) + "\" Mnemonic=\"value " + std::to_string(row) +
                "\"/>\n";
    }
    return text + "</SDO_Server>\n<!--SW_VERSION = 2.205-->\n";
}

class Project {
  public:
    explicit Project(int indexes) {
        std::string pattern = (fs::temp_directory_path() / "plexor-eds-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        write_text(dir / "rpdodef.xml", pdo_document("rpdodef", "cobid", "dimension", 0x201));
        write_text(dir / "Transmit_Pdo.xml",
                   pdo_document("Trasmit_PDO", "COB-ID", "Dimension", 0x181));
        write_text(dir / "sdo_server.xml", sdo_server_document(indexes));
    }
    ~Project() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    fs::path dir;
};

// Argument: the number of distinct object indexes among the 1500 rows (1500:
// every row its own object, the most sections; 6: 250 sub-entries each).
void BM_Write_EDS_File_Largest(benchmark::State& state) {
    const Project project(static_cast<int>(state.range(0)));
    const fs::path target = project.dir / "device.eds";
    const plexor::eds::LocalTime now{2024, 3, 7, 13, 7};
    for (auto _ : state) {
        const plexor::eds::EdsResult result =
            plexor::eds::Write_EDS_File(project.dir, target, 1, now);
        if (!result.ok())
            state.SkipWithError(result.error->message.c_str());
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(target));
}
BENCHMARK(BM_Write_EDS_File_Largest)->Arg(1500)->Arg(6)->Unit(benchmark::kMillisecond);

// Rows far beyond what the editor writes, as a hand-made document may hold:
// argument rows spread over all 65536 indexes. Grouping the rows by index
// must stay linear in the rows.
void BM_Load_App_Vars_ManyRows(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    std::string pattern = (fs::temp_directory_path() / "plexor-eds-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    const fs::path dir = pattern;
    std::string text = "<SDO_Server>\n";
    for (int row = 0; row < rows; ++row) {
        text += "<row Index=\"" + std::to_string(row % 0x10000) + "\" SubIndex=\"" +
                std::to_string(row / 0x10000) + "\" nByte=\"2\"/>\n";
    }
    write_text(dir / "sdo_server.xml", text + "</SDO_Server>\n");
    for (auto _ : state) {
        const plexor::eds::AppVarsResult result = plexor::eds::Load_App_Vars(dir, {});
        if (result.error)
            state.SkipWithError(result.error->message.c_str());
        benchmark::DoNotOptimize(result.app_vars.data());
    }
    state.SetComplexityN(rows);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_Load_App_Vars_ManyRows)
    ->Arg(60000)
    ->Arg(600000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
