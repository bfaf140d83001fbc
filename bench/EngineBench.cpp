// The engine's per-frame costs: the scheduler stepping many running actions,
// and the software renderer drawing a full screen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace {

constexpr float kFrame = 1.f / 30.f;

// One frame (scheduler, actions, pool drain) with N sprites, each running a
// never-ending sequence of a move, a scale and a fade. The goal is well under
// a 1/30 s frame for 1,000 nodes.
void BM_FrameWithActions(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* scene = engine::Scene::create();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::Sprite* s = engine::Sprite::create();
        s->setTextureRect(engine::Rect(0.f, 0.f, 8.f, 8.f));
        s->setPosition(static_cast<float>(i % 1280), static_cast<float>((i / 1280) % 720));
        const float t = 0.5f + 0.001f * static_cast<float>(i % 100);
        s->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(t, engine::Vec2(20.f, 10.f)), engine::ScaleTo::create(t, 1.5f),
            engine::FadeTo::create(t, 64), engine::MoveBy::create(t, engine::Vec2(-20.f, -10.f)),
            engine::ScaleTo::create(t, 1.f), engine::FadeTo::create(t, 255))));
        scene->addChild(s);
    }
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    for (auto _ : state) director->mainLoop(kFrame);
    state.SetItemsProcessed(state.iterations() * n);
    director->reset();
}
BENCHMARK(BM_FrameWithActions)->Arg(1000)->Arg(10000)->ArgNames({"nodes"})->Unit(benchmark::kMicrosecond);

// A 1280 x 720 frame of 500 sprites (64 x 64 placeholder pictures, 20
// different ones, some rotated and scaled) under 50 bitmap-font labels.
void BM_RenderScene(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::FileUtils::getInstance()->addSearchPath("res");
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < 500; ++i) {
        engine::Sprite* s = engine::Sprite::create("bench/picture_" + std::to_string(i % 20) + ".png");
        s->setPosition(static_cast<float>((i * 37) % 1280), static_cast<float>((i * 53) % 720));
        if (i % 5 == 0) s->setRotation(static_cast<float>(i % 90));
        if (i % 7 == 0) s->setScale(1.5f);
        scene->addChild(s);
    }
    for (int i = 0; i < 50; ++i) {
        engine::Label* l = engine::Label::createWithBMFont("Score " + std::to_string(i * 1234), "fonts/sapperpals_font.fnt");
        l->setPosition(static_cast<float>(100 + (i % 5) * 240), static_cast<float>(40 + (i / 5) * 68));
        scene->addChild(l, 1);
    }
    director->runWithScene(scene);
    engine::Renderer renderer(1280, 720);
    renderer.render(scene);  // builds the glyph images once
    for (auto _ : state) {
        renderer.render(scene);
        benchmark::DoNotOptimize(renderer.target().pixels().data());
    }
    state.counters["drawCalls"] = renderer.drawCalls();
    director->reset();
    engine::TextureCache::getInstance()->reset();
}
BENCHMARK(BM_RenderScene)->Unit(benchmark::kMillisecond);

}  // namespace
