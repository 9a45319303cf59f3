// Cost of the engine core's frame: component steps and timed invocations.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/inspector/type_builder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Spinner : public eng::Component {
public:
    static void describe(eng::TypeBuilder<Spinner>& t) { t.method("Tick", &Spinner::Tick); }
    void onFrame() override { ++frames; }
    void Tick() { ++ticks; }
    int frames = 0;
    int ticks = 0;
};

void registerTypes() { eng::registerType<Spinner>("BenchSpinner"); }

// `objects` objects sharing `components` components between them.
std::vector<Spinner*> populate(eng::World& w, int objects, int components) {
    std::vector<Spinner*> out;
    out.reserve(static_cast<size_t>(components));
    std::vector<eng::GameObject*> objs;
    for (int i = 0; i < objects; ++i) objs.push_back(w.createObject("Object"));
    for (int i = 0; i < components; ++i) out.push_back(objs[static_cast<size_t>(i % objects)]->addComponent<Spinner>());
    w.frame(kFrame);  // starts them
    return out;
}

// One frame with 10 000 simple components, on 1 000 or 10 000 objects.
void BM_FrameComponents(benchmark::State& state) {
    registerTypes();
    eng::World w;
    const auto spinners = populate(w, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) w.frame(kFrame);
    benchmark::DoNotOptimize(spinners.front()->frames);
    state.counters["components"] = static_cast<double>(state.range(1));
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_FrameComponents)->Args({1000, 10000})->Args({10000, 10000})->Unit(benchmark::kMicrosecond);

// One frame with 10 000 pending timed invocations: spread over 10 s and repeating every 10 s,
// so about 17 fall due in each frame of 1/60 s.
void BM_FrameWithPendingInvokes(benchmark::State& state) {
    registerTypes();
    eng::World w;
    const int n = static_cast<int>(state.range(0));
    const auto spinners = populate(w, n / 10, n);
    eng::Random rnd(5);
    for (Spinner* s : spinners) s->invokeRepeating("Tick", rnd.range(0.0f, 10.0f), 10.0f);
    long ticksBefore = 0;
    for (Spinner* s : spinners) ticksBefore += s->ticks;
    for (auto _ : state) w.frame(kFrame);
    long ticks = -ticksBefore;
    for (Spinner* s : spinners) ticks += s->ticks;
    state.counters["pending"] = static_cast<double>(w.invokes().pending());
    state.counters["due/frame"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWithPendingInvokes)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Scheduling and cancelling one invocation while 10 000 others wait.
void BM_InvokeScheduleCancel(benchmark::State& state) {
    registerTypes();
    eng::World w;
    const auto spinners = populate(w, 1000, 10000);
    for (Spinner* s : spinners) s->invoke("Tick", 100.0f);
    size_t i = 0;
    for (auto _ : state) {
        Spinner* s = spinners[i++ % spinners.size()];
        s->invokeRepeating("Tick", 5.0f, 1.0f);
        s->cancelInvoke("Tick");
        s->invoke("Tick", 100.0f);  // keep the 10 000 waiting
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pending"] = static_cast<double>(w.invokes().pending());
}
BENCHMARK(BM_InvokeScheduleCancel);

// Scheduling 10 000 invocations, then cancelling them all, on 10 000 components.
void BM_InvokeScheduleThenCancelAll(benchmark::State& state) {
    registerTypes();
    eng::World w;
    const auto spinners = populate(w, 1000, 10000);
    for (auto _ : state) {
        for (Spinner* s : spinners) s->invoke("Tick", 2.0f);
        for (Spinner* s : spinners) s->cancelInvoke();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InvokeScheduleThenCancelAll)->Unit(benchmark::kMicrosecond);

// Loading a scene of 10 000 objects over one of the same size.
void BM_SceneLoad(benchmark::State& state) {
    registerTypes();
    eng::World w;
    const int n = static_cast<int>(state.range(0));
    w.registerScene("bench", [n](eng::World& sw) {
        for (int i = 0; i < n; ++i) sw.createObject("Object")->addComponent<Spinner>();
    });
    w.loadSceneNow("bench");
    for (auto _ : state) w.loadSceneNow("bench");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
