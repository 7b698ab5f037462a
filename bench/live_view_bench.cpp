// The Live window on the largest configuration: opening it to its first
// paint (goal: under 100 ms), and the interface thread's work for one poll
// in which every register changed, then a tick of the clock, each with the
// table painted (goal: under 16 ms at a time).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableView>
#include <QTimer>
#include <chrono>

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

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The whole window against the twin of the largest configuration, polled
// every 200 ms: the configurator's CPU per second of wall time over ten
// seconds, the twin's own not counted, then over ten more the longest the
// interface thread was busy at a time (the largest gap between the firings
// of a 1 ms timer, less the millisecond).
void BM_WindowOnTwin(benchmark::State& state) {
    BenchServices bench;
    // SDO client rows the check lets run, as the twin's own benchmark has
    // them (the twin refuses a configuration with errors).
    std::string sdo = "<sdo>";
    for (int i = 0; i < 1500; ++i) {
        sdo += "<row conf=\"81\" IndexA=\"" + plexor::bench::n((i * 7919) % 60000) +
               "\" SubindexA=\"0\" devIDB=\"" + plexor::bench::n(1 + i % 127) + "\" IndexB=\"0x" +
               std::to_string(0x2000 + i / 16) + "\" SubindexB=\"" + plexor::bench::n(i % 16) +
               "\" nbyteB=\"2\" mnemonico=\"Client " + plexor::bench::n(i) + "\"/>";
    }
    plexor::bench::write(bench.ws.Project_Dir / "sdo.xml", sdo + "</sdo><!--SW_VERSION = 2.205-->");
    plexor::check_view::TFLive form(bench.context());
    form.set_cli_program(QString::fromUtf8(PLEXOR_CLI_PATH));
    for (auto _ : state) {
        form.show();
        QElapsedTimer wait;
        wait.start();
        while (!form.connected() && wait.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!form.connected()) {
            state.SkipWithError(("the twin did not start: " +
                                 form.twin_output().toPlainText().toStdString())
                                    .c_str());
            break;
        }
        // The CPU first, without the timer that measures the busy times.
        const double cpu_before = cpu_seconds();
        QElapsedTimer cpu_clock;
        cpu_clock.start();
        {
            QEventLoop loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const double cpu = cpu_seconds() - cpu_before;
        const double cpu_wall = static_cast<double>(cpu_clock.elapsed()) / 1000.0;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        beat.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["busy_ms"] = static_cast<double>(std::max<qint64>(0, longest - 1));
        state.counters["cpu_pct"] = 100.0 * cpu / cpu_wall;
        state.counters["rows"] = form.model().rowCount();
        form.hide();
    }
}
BENCHMARK(BM_WindowOnTwin)->Unit(benchmark::kMillisecond)->Iterations(1);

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
