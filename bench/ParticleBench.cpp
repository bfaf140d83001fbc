// Particle frames: a busy board has many emitters alive at once. One frame
// here is 20 full emitters of 200 particles each, stepped (render:0) and
// also drawn into a 1280 x 720 frame (render:1); the goal is to stay inside
// a 1/30 s frame. Nearly all of the drawing time is the renderer's pixel
// work, not the emitters'.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

engine::ParticleDescription boardEffect(int i) {
    engine::ParticleDescription d;
    d.duration = engine::ParticleSystem::DURATION_INFINITY;
    d.totalParticles = 200;
    d.life = 1.5f;
    d.lifeVar = 0.3f;
    d.emissionRate = 400.f;  // refills as fast as particles die
    d.angleVar = 360.f;
    d.speed = 40.f;
    d.speedVar = 20.f;
    d.posVar = engine::Vec2(20.f, 20.f);
    d.gravity = engine::Vec2(0.f, -30.f);
    d.startSize = 24.f;
    d.startSizeVar = 8.f;
    d.endSize = 8.f;
    d.startColor = engine::Color4F(250.f, 0.3f, 0.f, 1.f);
    d.endColor = engine::Color4F(250.f, 0.3f, 0.f, 0.f);
    d.startSpinVar = 90.f;
    d.blend = i % 2 ? engine::ParticleBlend::Additive : engine::ParticleBlend::Normal;
    d.positionType = i % 3 ? engine::ParticlePositionType::Grouped : engine::ParticlePositionType::Free;
    return d;
}

void BM_TwentyEmittersUpdateAndRender(benchmark::State& state) {
    srand48(1);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    std::vector<engine::ParticleSystem*> systems;
    for (int i = 0; i < 20; ++i) {
        engine::ParticleSystem* p = engine::ParticleSystem::createWithDescription(boardEffect(i));
        p->setPosition(80.f + 280.f * static_cast<float>(i % 5), 120.f + 160.f * static_cast<float>(i / 5));
        scene->addChild(p);
        systems.push_back(p);
    }
    // Warm up until every emitter is full.
    for (int f = 0; f < 60; ++f)
        for (auto* p : systems) p->update(1.f / 30.f);
    engine::Renderer renderer(1280, 720);
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        for (auto* p : systems) p->update(1.f / 30.f);
        if (draw) renderer.render(scene);
        benchmark::DoNotOptimize(renderer.target().pixels().data());
    }
    int alive = 0;
    for (auto* p : systems) alive += p->getParticleCount();
    state.counters["particles"] = alive;
    systems.clear();
    scene = nullptr;
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_TwentyEmittersUpdateAndRender)->Arg(0)->Arg(1)->ArgNames({"render"})->Unit(benchmark::kMillisecond);

}  // namespace
