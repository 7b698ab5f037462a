// The Live window on the largest configuration: opening it to its first
// paint (goal: under 100 ms), and the interface thread's work for one poll
// in which every register changed, then a tick of the clock, each with the
// table painted (goal: under 16 ms at a time).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "check_view/live_form.h"
#include "check_view/live_model.h"
#include "form_bench.h"
#include "language/lang_table.h"
#include "live/live_view.h"
#include "maximum_configuration.h"
#include "workspace/workspace.h"

namespace {

struct BenchServices : plexor::bench::FormServices {
    BenchServices() {
        ws.Project_Dir = plexor::bench::make_maximum_configuration("plexor_live_view_bench");
        plexor::workspace::Set_Files(ws);
        plexor::language::Load_Default_Language(ws.Lang_Table);
    }

    plexor::workspace::Workspace ws;

    plexor::gui::FormContext context() { return FormServices::context(ws); }
};

void BM_ShowLiveWindow(benchmark::State& state) {
    BenchServices bench;
    plexor::check_view::TFLive form(bench.context());
    // The device source: nothing starts or connects.
    form.device_source().setChecked(true);
    for (auto _ : state)
        plexor::bench::show_painted(form, state);
}
BENCHMARK(BM_ShowLiveWindow)->Unit(benchmark::kMillisecond);

// A poll's results as the runner hands them over: every register of the
// table with a new value.
plexor::live::PollUpdate every_register_changed(const plexor::live::PollInput& input,
                                                std::uint16_t value,
                                                plexor::live::LiveTime at) {
    plexor::live::PollUpdate update;
    for (const plexor::live::LiveRegister& row : input.registers) {
        plexor::live::RegisterState state;
        state.status = plexor::live::RegisterStatus::Ok;
        state.has_value = true;
        state.value = value;
        state.changed_at = at;
        update.registers.push_back({row.address, state});
    }
    return update;
}

void BM_ApplyPollAndPaint(benchmark::State& state) {
    BenchServices bench;
    plexor::check_view::TFLive form(bench.context());
    form.device_source().setChecked(true);
    form.show();
    QApplication::processEvents();
    const plexor::live::PollInput input =
        plexor::live::poll_input(form.map(), form.header());
    std::uint16_t value = 0;
    plexor::live::LiveTime now{0};
    for (auto _ : state) {
        state.PauseTiming();
        now += plexor::live::LiveTime{200};
        const plexor::live::PollUpdate update = every_register_changed(input, ++value, now);
        state.ResumeTiming();
        form.model().apply(update, now);
        form.live_view().viewport()->repaint();
    }
    state.counters["rows"] = form.model().rowCount();
}
BENCHMARK(BM_ApplyPollAndPaint)->Unit(benchmark::kMillisecond);

void BM_TickAndPaint(benchmark::State& state) {
    BenchServices bench;
    plexor::check_view::TFLive form(bench.context());
    form.device_source().setChecked(true);
    form.show();
    QApplication::processEvents();
    plexor::live::LiveTime now{0};
    for (auto _ : state) {
        now += plexor::live::LiveTime{250};
        form.model().tick(now);
        form.live_view().viewport()->repaint();
    }
}
BENCHMARK(BM_TickAndPaint)->Unit(benchmark::kMillisecond);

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
