// A sprite-sheet description (our JSON sheet format, res/misc/**/*.plist):
// its frames are added to the cache and taken out again.
#include "engine/SpriteFrame.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithJson(std::string(reinterpret_cast<const char*>(data), size),
                                   "misc/explosionred4/explosion.plist");
    cache->getSpriteFrameByName("exp_01.png");
    cache->removeSpriteFrames();
    fuzz::drainPool();
    return 0;
}
