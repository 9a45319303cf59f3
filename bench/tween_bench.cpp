// Cost of the tween pass and of making tweens, with 10 000 tweens: half value tweens (their step
// action writes a float, as a money label would), half alpha fades of canvas groups.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"

namespace {

constexpr int kTweens = 10000;
constexpr int kValueOwners = 50;  // value tweens share a few owners, as GUI objects do

struct Scene {
    eng::World world;
    eng::TweenSystem& tweens = world.addSystem<eng::TweenSystem>();
    std::vector<eng::GameObject*> owners;
    std::vector<eng::CanvasGroup*> groups;
    float sink = 0;

    Scene() {
        for (int i = 0; i < kValueOwners; ++i) owners.push_back(world.createObject("owner"));
        for (int i = 0; i < kTweens / 2; ++i)
            groups.push_back(world.createObject("panel")->addComponent<eng::CanvasGroup>());
    }

    void makeTweens() {
        for (int i = 0; i < kTweens / 2; ++i) {
            eng::tween::value(owners[static_cast<size_t>(i % kValueOwners)], 0.0f, 1000.0f, 1.0f + i % 7)
                .ease(eng::Ease::InOutSine)
                .pingPong()
                .onUpdate([this](float v) { sink += v; });
            eng::tween::alpha(groups[static_cast<size_t>(i)], 0.0f, 1.0f, 0.25f + 0.01f * (i % 13))
                .ease(eng::Ease::InSine)
                .realTime()
                .pingPong();
        }
    }

    // Advances the clocks as World::frame does, without the rest of the frame.
    void tweenPass() {
        eng::Time& t = world.time();
        ++t.frame;
        t.realDelta = 1.0f / 60.0f;
        t.gameDelta = t.realDelta * t.scale;
        t.real += t.realDelta;
        t.game += t.gameDelta;
        tweens.onTimers(world);
    }
};

void BM_TweenPass10k(benchmark::State& state) {
    Scene s;
    s.makeTweens();
    s.tweenPass();
    for (auto _ : state) {
        s.tweenPass();
        benchmark::DoNotOptimize(s.sink);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["tweens"] = static_cast<double>(s.tweens.count());
}
BENCHMARK(BM_TweenPass10k)->Unit(benchmark::kMicrosecond);

// The whole frame, for scale: the tween pass plus the world's own walk over 5 000 objects.
void BM_WorldFrameWith10kTweens(benchmark::State& state) {
    Scene s;
    s.makeTweens();
    for (auto _ : state) {
        s.world.frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(s.sink);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_WorldFrameWith10kTweens)->Unit(benchmark::kMicrosecond);

void BM_TweenCreate10k(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.makeTweens();
        state.PauseTiming();
        s.tweens.cancelAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenCreate10k)->Unit(benchmark::kMicrosecond);

void BM_TweenCancelAll10k(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        state.PauseTiming();
        s.makeTweens();
        state.ResumeTiming();
        s.tweens.cancelAll();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenCancelAll10k)->Unit(benchmark::kMicrosecond);

}  // namespace
