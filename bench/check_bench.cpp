// The whole-configuration check and the register map of a configuration at
// every table's limit, against a full compilation of the same configuration
// (the goal: each within three times the compilation).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "check/configuration_check.h"
#include "check/map_format.h"
#include "check/register_map.h"
#include "common/message.h"
#include "compiler/compile_project.h"
#include "compiler/project_compiler.h"
#include "language/lang_table.h"
#include "maximum_configuration.h"

namespace {

namespace fs = std::filesystem;

const fs::path& project() {
    static const fs::path dir = plexor::bench::make_maximum_configuration("plexor_check_bench");
    return dir;
}

const plexor::language::LangTable& english() {
    static const plexor::language::LangTable texts = [] {
        plexor::language::LangTable table;
        plexor::language::Load_Default_Language(table);
        return table;
    }();
    return texts;
}

class NullSink final : public plexor::MessageSink {
  public:
    void show(const plexor::Message&) override {}
    bool ask(const plexor::Message&) override { return false; }
};

// What `plexor-cli compile` does: compile, then write the four images.
void BM_FullCompile(benchmark::State& state) {
    plexor::compiler::ProjectCompiler compiler;
    NullSink sink;
    for (auto _ : state) {
        if (!plexor::compiler::Compile_Project(compiler, project(), sink).ok()) {
            state.SkipWithError("the configuration does not compile");
            break;
        }
        benchmark::DoNotOptimize(plexor::compiler::Write_Bank_Files(compiler, project()));
    }
}
BENCHMARK(BM_FullCompile)->Unit(benchmark::kMillisecond);

// What `plexor-cli check` does, up to the printing.
void BM_Check(benchmark::State& state) {
    for (auto _ : state) {
        const plexor::check::CheckReport report =
            plexor::check::Check_Configuration(project(), english());
        benchmark::DoNotOptimize(report.findings.data());
    }
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

// What `plexor-cli map --format html` does, up to the writing.
void BM_MapHtml(benchmark::State& state) {
    for (auto _ : state) {
        const std::string html =
            plexor::check::map_html(plexor::check::Register_Map(project(), english()), "Plant");
        benchmark::DoNotOptimize(html.data());
    }
}
BENCHMARK(BM_MapHtml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
