// The live view's polling on the largest configuration: planning the reads
// of every register, one poll's answers through the poller (the work of the
// polling thread each period), and a new visibility taken in.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "live/poll_plan.h"
#include "live/poller.h"
#include "live_input.h"
#include "maximum_configuration.h"

namespace {

using plexor::live::LiveTime;

// Every register of the largest configuration, all visible.
const plexor::live::PollInput& maximum_input() {
    static const plexor::live::PollInput input =
        plexor::bench::live_input(plexor::bench::make_maximum_configuration("plexor_live_bench"));
    return input;
}

void BM_PlanReads(benchmark::State& state) {
    const plexor::live::PollInput& input = maximum_input();
    std::size_t reads = 0;
    for (auto _ : state) {
        const auto plan = plexor::live::plan_reads(input);
        reads = plan.size();
        benchmark::DoNotOptimize(plan.data());
    }
    state.counters["registers"] = static_cast<double>(input.registers.size());
    state.counters["reads"] = static_cast<double>(reads);
}
BENCHMARK(BM_PlanReads)->Unit(benchmark::kMicrosecond);

// One period: every read of the plan answered, the values of one register
// in `state.range(0)` changed since the last (0: none changed), and the
// update taken for the consumer.
void BM_PollAnswers(benchmark::State& state) {
    plexor::live::Poller poller(maximum_input());
    const int changing_every = static_cast<int>(state.range(0));
    int now = 0;
    const auto connect = poller.next(LiveTime{now});
    poller.finish(*connect, {}, LiveTime{now});
    std::uint16_t round = 0;
    std::size_t changed = 0;
    plexor::live::ClientResult answer;
    for (auto _ : state) {
        ++round;
        while (const auto operation = poller.next(LiveTime{now})) {
            answer.values.resize(operation->read.count);
            for (std::uint16_t i = 0; i < operation->read.count; ++i) {
                const int address = operation->read.address + i;
                answer.values[i] = changing_every > 0 && address % changing_every == 0 ? round : 0;
            }
            poller.finish(*operation, answer, LiveTime{now});
        }
        const plexor::live::PollUpdate update = poller.take_update();
        changed = update.registers.size();
        benchmark::DoNotOptimize(update.registers.data());
        now += 200;
    }
    state.counters["reads"] = static_cast<double>(poller.plan().size());
    state.counters["changed"] = static_cast<double>(changed);
}
BENCHMARK(BM_PollAnswers)->Arg(0)->Arg(10)->Arg(1)->Unit(benchmark::kMicrosecond);

// A filter that shows every other register: the poller takes the new input.
void BM_SetInput(benchmark::State& state) {
    plexor::live::Poller poller(maximum_input());
    plexor::live::PollInput filtered = maximum_input();
    for (std::size_t i = 0; i < filtered.registers.size(); i += 2)
        filtered.registers[i].visible = false;
    for (auto _ : state) {
        poller.set_input(filtered);
        benchmark::DoNotOptimize(poller.state(1));
    }
}
BENCHMARK(BM_SetInput)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
