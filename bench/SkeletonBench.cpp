// Stepping the characters of a full board: every frame the board view steps
// each character's skeleton by hand.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/SkeletonNode.h"

namespace {

// 100 player characters, walking, idling and taunting, some of them in the
// middle of a cross-fade; one 1/60 s step each. The goal is a small fraction
// of a frame.
void BM_StepHundredSkeletons(benchmark::State& state) {
    engine::FileUtils::getInstance()->addSearchPath("res");
    engine::RefPtr<engine::SkeletonData> data(
        engine::SkeletonData::createFromFile("characters/Hahmo.json", "characters/hahmo_orange.atlas"));
    const char* animations[] = {"front", "idlefront", "left", "taunt4", "right", "back"};
    std::vector<engine::RefPtr<engine::SkeletonNode>> nodes;
    for (int i = 0; i < 100; ++i) {
        engine::RefPtr<engine::SkeletonNode> n(engine::SkeletonNode::createWithData(data));
        n->setMix("front", "left", 0.12f);
        n->setMix("left", "front", 0.12f);
        n->setTimeScale(1.5f);
        n->setAnimation(0, animations[i % 6], true);
        n->updateAnimation(0.01f * static_cast<float>(i));
        nodes.push_back(n);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Every 30 frames a fifth of them turn, starting a mix.
            if (frame % 30 == 0 && i % 5 == 0)
                nodes[i]->setAnimation(0, nodes[i]->getCurrentAnimationName(0) == "front" ? "left" : "front", true);
            nodes[i]->updateAnimation(1.f / 60.f);
        }
        benchmark::DoNotOptimize(nodes.back()->findBone("head")->getWorldY());
    }
    nodes.clear();
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_StepHundredSkeletons)->Unit(benchmark::kMicrosecond);

// Drawing one character into a board-sized image (placeholder boxes).
void BM_DrawSkeleton(benchmark::State& state) {
    engine::FileUtils::getInstance()->addSearchPath("res");
    engine::RefPtr<engine::SkeletonNode> n(
        engine::SkeletonNode::createWithFile("characters/Hahmo.json", "characters/hahmo_orange.atlas"));
    n->setScale(0.13f);
    n->setPosition(200, 100);
    n->setAnimation(0, "front", true);
    n->updateAnimation(0.1f);
    engine::Renderer r(400, 300);
    for (auto _ : state) {
        n->visit(r, engine::AffineTransform::identity());
        benchmark::DoNotOptimize(r.target().pixels().data());
    }
    n = nullptr;
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_DrawSkeleton)->Unit(benchmark::kMicrosecond);

}  // namespace
