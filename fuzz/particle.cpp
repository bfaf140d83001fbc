// A particle description (res/particles/*.json), applied over the defaults
// and played and drawn by an emitter for a moment.
#include "engine/ParticleDescription.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    engine::ParticleDescription description;
    if (engine::ParticleDescription::applyJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz",
                                               &description)) {
        engine::RefPtr<engine::ParticleSystem> system(engine::ParticleSystem::createWithDescription(description));
        if (system) {
            system->setPosition(engine::Vec2(32.f, 32.f));
            for (int i = 0; i < 5; ++i) system->update(0.1f);
            engine::Renderer renderer(64, 64);
            renderer.render(system.get());
        }
    }
    fuzz::drainPool();
    return 0;
}
