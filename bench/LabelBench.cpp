// Text measuring and glyph-image building: a screen full of score and timer
// labels changes text every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"

namespace {

// 50 labels get a new text each; the goal is a small fraction of a 1/30 s frame.
void BM_FiftyLabelsChangeText(benchmark::State& state) {
    engine::FileUtils::getInstance()->addSearchPath("res");
    std::vector<engine::RefPtr<engine::Label>> labels;
    for (int i = 0; i < 50; ++i)
        labels.emplace_back(engine::Label::createWithBMFont("0", "fonts/sapperpals_font.fnt"));
    // Arg 0 times only the new text and its measured size; arg 1 also asks each label for its
    // glyph image.
    const bool draw = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < labels.size(); ++i) {
            // Numbers run on from frame to frame, so no text comes back: frame 1 gives 50 to 99,
            // frame 2 gives 100 to 149.
            labels[i]->setString("Score " + std::to_string(frame * 50 + static_cast<int>(i)));
            if (draw) benchmark::DoNotOptimize(labels[i]->getGlyphImage().pixels().data());
            else benchmark::DoNotOptimize(labels[i]->getContentSize());
        }
    }
    // The references go first, then the pool is emptied by hand, as no director frame runs here to
    // drain it.
    labels.clear();
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_FiftyLabelsChangeText)->Arg(0)->Arg(1)->ArgNames({"withImage"})->Unit(benchmark::kMicrosecond);

// Times setting a paragraph on a label 600 wide and asking for its line count, which needs the
// wrapped layout.
void BM_WrapParagraph(benchmark::State& state) {
    engine::FileUtils::getInstance()->addSearchPath("res");
    engine::RefPtr<engine::Label> label =
        engine::Label::createWithBMFont("", "fonts/sapperpals_font.fnt", 600.f, engine::TextHAlignment::CENTER);
    const std::string text =
        "Place bombs to clear the bricks, collect the power-ups and be the last one standing. "
        "Blasts run along rows and columns until they hit a wall.";
    int n = 0;
    for (auto _ : state) {
        // The growing number at the end makes each text differ from the last, so an unchanged
        // string is never what gets timed.
        label->setString(text + std::to_string(++n));
        benchmark::DoNotOptimize(label->getStringNumLines());
    }
    label = nullptr;
    engine::AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_WrapParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
