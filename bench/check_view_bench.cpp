// Opening the findings window and the register map window on the largest
// configuration, as a click does: the check (or the map) runs, the models
// reset and the window is painted. The goal: the findings window stands in
// under 200 ms from the click.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "check_view/check_config_form.h"
#include "check_view/register_map_form.h"
#include "form_bench.h"
#include "language/lang_table.h"
#include "maximum_configuration.h"
#include "workspace/workspace.h"

namespace {

// The largest configuration, opened as the main window opens one.
struct BenchServices : plexor::bench::FormServices {
    BenchServices() {
        ws.Project_Dir = plexor::bench::make_maximum_configuration("plexor_check_view_bench");
        plexor::workspace::Set_Files(ws);
        plexor::language::Load_Default_Language(ws.Lang_Table);
    }

    plexor::workspace::Workspace ws;

    plexor::gui::FormContext context() { return FormServices::context(ws); }
};

template <typename Form>
void BM_ShowWindow(benchmark::State& state) {
    BenchServices bench;
    Form form(bench.context());
    for (auto _ : state)
        plexor::bench::show_painted(form, state);
}

BENCHMARK(BM_ShowWindow<plexor::check_view::TFCheckConfig>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowWindow<plexor::check_view::TFRegisterMap>)->Unit(benchmark::kMillisecond);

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
