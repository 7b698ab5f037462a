// The two 1500-row tables: loading, validating and saving a full document,
// and showing the SDO server form on one (its load, model reset and first
// paint), against the goals of 5 ms per operation and 50 ms per showing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../tests/editors/table_full_documents.h"
#include "common/message.h"
#include "editors/forms/node_guard_form.h"
#include "editors/forms/sdo_server_form.h"
#include "editors/model/sdo_client_table.h"
#include "editors/model/sdo_server_table.h"
#include "editors/model/table_document.h"
#include "editors/model/table_validation.h"
#include "form_bench.h"
#include "language/lang_table.h"
#include "workspace/workspace.h"

namespace {

namespace fs = std::filesystem;
using namespace plexor;
using namespace plexor::editors;

// A configuration whose two SDO tables hold 1500 rows each.
struct FullConfiguration {
    FullConfiguration() {
        std::string pattern = (fs::temp_directory_path() / "plexor_table_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        ws.Project_Dir = pattern;
        workspace::Set_Files(ws);
        language::Load_Default_Language(ws.Lang_Table);
        if (!testing::write_full_table(sdo_client_table(), ws.Project_Files.File_Sdo) ||
            !testing::write_full_table(sdo_server_table(), ws.Project_Files.File_Sdo_Server))
            std::abort();
    }
    ~FullConfiguration() { fs::remove_all(ws.Project_Dir); }

    workspace::Workspace ws;
};

FullConfiguration& configuration() {
    static FullConfiguration full;
    return full;
}

const TableDescription& table_of(const benchmark::State& state) {
    return state.range(0) == 0 ? sdo_client_table() : sdo_server_table();
}

fs::path file_of(const TableDescription& table) {
    return configuration().ws.Project_Dir / table.document->file;
}

void BM_Load(benchmark::State& state) {
    const TableDescription& table = table_of(state);
    TableGrid grid(table);
    for (auto _ : state) {
        const TableLoad load = load_table(grid, file_of(table), 0);
        benchmark::DoNotOptimize(load.status);
    }
    if (grid.used_rows() != 1500)
        state.SkipWithError("not a full table");
    state.SetLabel(table.document->file.data());
}

void BM_Validate(benchmark::State& state) {
    const TableDescription& table = table_of(state);
    TableGrid grid(table);
    load_table(grid, file_of(table), 0);
    for (auto _ : state) {
        const std::optional<Message> failure = Controllo_dati(grid, configuration().ws.Lang_Table);
        if (failure)
            state.SkipWithError(failure->text.c_str());
    }
    state.SetLabel(table.document->file.data());
}

void BM_Save(benchmark::State& state) {
    const TableDescription& table = table_of(state);
    TableGrid grid(table);
    load_table(grid, file_of(table), 0);
    const fs::path copy = configuration().ws.Project_Dir / "saved.xml";
    for (auto _ : state) {
        if (!save_table(grid, copy).ok)
            state.SkipWithError("not written");
    }
    state.SetLabel(table.document->file.data());
}

// What a form is created with, over the benchmark's configuration.
struct BenchServices : plexor::bench::FormServices {
    plexor::gui::FormContext context() { return FormServices::context(configuration().ws); }
};

using plexor::bench::show_painted;

// Showing the form as the main window does: the document is loaded, the
// grid's model reset and the window painted; then it is hidden again.
void BM_ShowSdoServerForm(benchmark::State& state) {
    BenchServices bench;
    TFSDOServer form(bench.context());
    for (auto _ : state)
        show_painted(form, state);
    if (form.editor().grid().used_rows() != 1500 || !bench.messages.messages.empty())
        state.SkipWithError("not a full table");
}

// The first opening of the form, from the click to the painted window: the
// main window makes a form when it is first asked for, so this is the
// creation, the load of the 1500 rows and the first paint.
void BM_FirstOpenSdoServerForm(benchmark::State& state) {
    BenchServices bench;
    for (auto _ : state) {
        TFSDOServer form(bench.context());
        show_painted(form, state);
    }
}

// Creating the form, as its first use does for each of the six: no document is
// read and no cell gets a widget, whatever the number of rows.
template <typename Form>
void BM_CreateForm(benchmark::State& state) {
    BenchServices bench;
    for (auto _ : state) {
        Form form(bench.context());
        benchmark::DoNotOptimize(&form);
    }
}

BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Validate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowSdoServerForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenSdoServerForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateForm<TFSDOServer>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateForm<TFNodeGuard>)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
