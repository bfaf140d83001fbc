// A skeleton file (res/characters/*.json) read over the costume atlas, then
// posed: every animation played on a node for a few steps.
#include "engine/Atlas.h"
#include "engine/SkeletonData.h"
#include "engine/SkeletonNode.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static engine::RefPtr<engine::Atlas> atlas(engine::Atlas::createFromFile("characters/hahmo_orange.atlas"));
    engine::SkeletonReader reader(atlas.get());
    engine::SkeletonData* skeleton =
        reader.readSkeletonDataFromString(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    if (skeleton) {
        engine::RefPtr<engine::SkeletonNode> node(engine::SkeletonNode::createWithData(skeleton));
        for (const auto& animation : skeleton->getAnimations()) {
            node->setAnimation(0, animation.name, true);
            for (int i = 0; i < 3; ++i) node->updateAnimation(0.1f);
        }
    }
    fuzz::drainPool();
    return 0;
}
