/*
 * Hands out particle systems, either from one reuse list per kind or newly built. A pooled request
 * first asks getFreeSystemIfExists for a system that is not playing, and only when that returns
 * null does buildPooled append another. Both paths end with a scheduled system that the caller
 * must add to a parent, because having a parent is part of what marks a system as busy. The menu
 * effects bypass the lists through fresh.
 */
#include "commonscreens/EffectPool.h"

#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "framework/VortLayout.h"

using engine::Color4F;
using engine::ParticleSystem;
using engine::Vec2;

namespace {

EffectPool* sInstance = nullptr;

// The pictures the effects use, kept loaded for the whole run.
const char* const kRetainedTextures[12] = {
    "misc/tahtiPartikkeli.png", "misc/blast.png",       "misc/dust.png",
    "misc/water.png",           "misc/kuplapartikkeli.png", "misc/fire.png",
    "misc/lehtipartikkeli.png", "misc/featherred.png",  "misc/puupala.png",
    "misc/kaktisparticle.png",  "misc/radiantshine_blue.png", "misc/VD_ruusunlehti.png",
};

// The end colour has no variance of its own here: applyColours sets it to zero.
struct SchemeColours {
    Color4F start, startVar, end;
};

// Indexed directly by the scheme number, so the rows must stay in the order 0 red to 4 violet, and
// their count must match the range check in applyExplosionScheme.
const SchemeColours kExplosionSchemes[5] = {
    {{250, 0, 0, 1}, {5, 5, 5, 0}, {250, 0, 0, 0}},
    // Blue ends fully opaque, as the effect was designed.
    {{0, 0, 250, 1}, {5, 5, 5, 0}, {0, 0, 250, 1}},
    {{0, 250, 0, 1}, {5, 5, 5, 0}, {0, 250, 0, 0}},
    {{250, 140, 0, 1}, {5, 5, 5, 0}, {250, 140, 0, 0}},
    {{148, 0, 211, 1}, {5, 5, 5, 0}, {148, 0, 211, 0}},
};

// Row 1 also serves every scheme number outside 0 to 3, both here and in the choice of the laser's
// list.
const SchemeColours kLaserSchemes[4] = {
    {{250, 0, 0, 1}, {0, 0, 0, 0}, {250, 0, 0, 0.2f}},
    {{0, 0, 250, 1}, {0, 0, 0, 0}, {0, 0, 250, 0.2f}},
    {{0, 250, 0, 0.4f}, {0, 0, 0, 0}, {0, 250, 0, 0}},
    {{250, 1, 0, 0.7f}, {0, 0, 0, 0}, {250, 1, 0, 0}},
};

void applyColours(ParticleSystem* system, const SchemeColours& c) {
    system->setStartColor(c.start);
    system->setStartColorVar(c.startVar);
    system->setEndColor(c.end);
    system->setEndColorVar(Color4F(0, 0, 0, 0));
}

// Without a parent a system counts as free even while it still emits, and on a parent it counts as
// free once it has stopped and its particles are gone. flush therefore has to cope with both
// states.
bool isBusy(const ParticleSystem* system) {
    return (system->isActive() || system->getParticleCount() > 0) && system->getParent() != nullptr;
}

// Makes a system that is still emitting or showing particles ready for a
// fresh start: its particles are played to their end at once, with
// auto-remove off while they are, and on afterwards.
void flush(ParticleSystem* system) {
    // A system that was handed out but has no parent can still be scheduled from that time; the
    // old schedule is dropped before a new one is made below.
    if (system->isActive() && !system->getParent()) system->unscheduleUpdate();
    if (system->getParent()) system->removeFromParentAndCleanup(false);
    if (system->isActive() || system->getParticleCount() > 0) {
        // With auto-remove on, running out of particles would set off the system's own removal in
        // the middle of this fast-forward.
        system->setAutoRemoveOnFinish(false);
        // One step of 10 seconds far outlasts short bursts such as the 0.1 second explosions. A
        // system still active afterwards gets a second step.
        system->update(10.f);
        if (system->isActive()) system->update(10.f);
        system->setAutoRemoveOnFinish(true);
    }
    // The reset makes the system active again, but until the caller adds it to a parent isBusy
    // still reports it as free. It should be added before the same kind is requested again, or
    // that request may return the same system.
    system->resetSystem();
    system->scheduleUpdateWithPriority(ParticleSystem::UPDATE_PRIORITY);
}

// Unlike buildPooled, this neither schedules the system nor stores a reference to it, so the
// caller has to add it to a parent or retain it.
ParticleSystem* fresh(const char* description, const Vec2& position, float scale) {
    ParticleSystem* system = ParticleSystem::create(description);
    system->setPosition(position);
    system->setScale(scale);
    return system;
}

}  // namespace

EffectPool* EffectPool::getInstance() {
    if (!sInstance) sInstance = new EffectPool();
    return sInstance;
}

// Any pool pointer a caller kept from getInstance is invalid after this.
void EffectPool::resetForTests() {
    delete sInstance;
    sInstance = nullptr;
}

// The pool holds its own reference to each texture, so the pictures stay loaded even if the cache
// lets go of them.
EffectPool::EffectPool() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const char* picture : kRetainedTextures) mTextures.emplace_back(cache->addImage(picture));
}

// A kind out of range gets a shared empty list, which is static because a reference is returned.
// The spare kinds 12 and 13 are in range and return their own unused lists.
const std::vector<engine::RefPtr<ParticleSystem>>& EffectPool::getPooledSystems(PoolKind kind) const {
    static const List empty;
    if (kind < 0 || kind >= POOL_KIND_COUNT) return empty;
    return mLists[kind];
}

// Returns null only when no system is free and the list is still below its limit, which tells the
// caller to build one.
ParticleSystem* EffectPool::getFreeSystemIfExists(List& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (isBusy(list[i].get())) continue;
        // This reference keeps the system alive between the erase and the push_back, while the
        // list holds none. With A busy, B free and C busy, B is returned and the list becomes A,
        // C, B.
        engine::RefPtr<ParticleSystem> system = list[i];
        list.erase(list.begin() + static_cast<long>(i));
        flush(system.get());
        list.push_back(system);
        return system.get();
    }
    // With 63 busy systems the caller builds the 64th; with 64 the front one is reused, so the
    // list stops growing there.
    if (list.size() < kMaxSystemsPerList) return nullptr;
    // Every system is playing: the oldest is taken from where it plays.
    engine::log("EffectPool: all %d systems of a kind busy, reusing the oldest", static_cast<int>(list.size()));
    engine::RefPtr<ParticleSystem> system = list.front();
    list.erase(list.begin());
    flush(system.get());
    list.push_back(system);
    return system.get();
}

// The size limit is not checked here: callers come only after getFreeSystemIfExists returned null.
// Scheduling at once puts a new system in the same state as one that went through flush.
ParticleSystem* EffectPool::buildPooled(List& list, const char* description, const Vec2& position, float scale) {
    ParticleSystem* system = ParticleSystem::create(description);
    system->setPosition(position);
    system->setScale(scale);
    system->scheduleUpdateWithPriority(ParticleSystem::UPDATE_PRIORITY);
    list.emplace_back(system);
    return system;
}

// A scheme outside 0 to 4 changes nothing: a new system keeps its description's colours, a reused
// one those of its previous use.
void EffectPool::applyExplosionScheme(ParticleSystem* system, ExplosionColorScheme scheme) {
    if (scheme >= 0 && scheme < 5) applyColours(system, kExplosionSchemes[scheme]);
}

void EffectPool::applyLaserScheme(ParticleSystem* system, ExplosionColorScheme scheme) {
    applyColours(system, kLaserSchemes[(scheme >= 0 && scheme < 4) ? scheme : 1]);
}

ParticleSystem* EffectPool::initExplosionEffect(const Vec2& position, float scale, ExplosionColorScheme scheme) {
    List& list = mLists[POOL_EXPLOSION];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_explosion", position, RATEY * 0.75f * scale);
    system->setDuration(0.1f);
    // All explosion colours share one list, so a reused system may carry another scheme and is
    // coloured on every call.
    applyExplosionScheme(system, scheme);
    return system;
}

ParticleSystem* EffectPool::initLaserEffect(const Vec2& position, float scale, ExplosionColorScheme scheme) {
    // Each laser scheme has its own list, so colouring once at building is enough. Scheme 7, for
    // example, becomes 1 and uses POOL_LASER_1. The sum below relies on the four laser kinds being
    // consecutive.
    const int listScheme = (scheme >= 0 && scheme < 4) ? scheme : 1;
    List& list = mLists[POOL_LASER_0 + listScheme];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) {
        system = buildPooled(list, "effect_laser", position, RATEY * 0.75f * scale);
        applyLaserScheme(system, listScheme);
    }
    system->setDuration(0.1f);
    return system;
}

ParticleSystem* EffectPool::initBrickCollapseEffect(const Vec2& position, float scale) {
    List& list = mLists[POOL_BRICK_COLLAPSE];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_brick_collapse", position, RATEY * 0.8f * scale);
    return system;
}

// Built at scale 1, without the RATEX or RATEY factor that the other effects use.
ParticleSystem* EffectPool::initFireEffect(const Vec2& position) {
    List& list = mLists[POOL_FUSE_FLAME];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_fuse_flame", position, 1.f);
    return system;
}

ParticleSystem* EffectPool::initStarEffect(const Vec2& position) {
    List& list = mLists[POOL_STAR];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_stars", position, RATEX * 1.8f);
    return system;
}

ParticleSystem* EffectPool::initSmokeEffect(const Vec2& position, float scale) {
    List& list = mLists[POOL_SMOKE];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_smoke", position, RATEY * 0.75f * scale);
    return system;
}

// Speed, life and duration are computed from constants, not from the system's current values, so
// factors do not pile up over reuses: a speedFactor of 2 gives 50 with variance 10, and a later
// call with 1 gives 25 with variance 5 again.
ParticleSystem* EffectPool::initSmokeEffectShort(const Vec2& position, float scale, float speedFactor,
                                                 float durationFactor, float lifeFactor) {
    List& list = mLists[POOL_SMOKE_SHORT];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_smoke_short", position, RATEY * 0.75f * scale);
    system->setPosVar(Vec2(30.f, 30.f));
    system->setSpeed(25.f * speedFactor);
    system->setSpeedVar(5.f * speedFactor);
    system->setLife(1.2f * lifeFactor);
    system->setLifeVar(0.3f * lifeFactor);
    system->setGravity(Vec2(0.f, 120.f));
    system->setDuration(0.05f * durationFactor);
    // With lifeFactor and durationFactor 1 the rate is total / 1.2 * 12, ten times the total per
    // second, so 0.05 seconds emit about half of the total. A life of zero keeps the old rate and
    // avoids the division.
    if (system->getLife() > 0.f)
        system->setEmissionRate(static_cast<float>(system->getTotalParticles()) / system->getLife() * 12.f);
    // Set again for reused systems, whose scale came from an earlier call; the position is not.
    system->setScale(RATEY * 0.75f * scale);
    return system;
}

ParticleSystem* EffectPool::initShineExplosionEffect(const Vec2& position, float scale) {
    List& list = mLists[POOL_SHINE];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_shine", position, RATEY * 6.f * scale);
    return system;
}

ParticleSystem* EffectPool::initGrowingStarEffect(const Vec2& position, float scale) {
    List& list = mLists[POOL_GROWING_STAR];
    ParticleSystem* system = getFreeSystemIfExists(list);
    if (!system) system = buildPooled(list, "effect_growing_star", position, RATEY * 6.f * scale);
    return system;
}

ParticleSystem* EffectPool::initBoxEffect(const Vec2& position, float scale) {
    return fresh("effect_box_burst", position, RATEY * 0.8f * scale);
}

ParticleSystem* EffectPool::createJackpotEffect(float scale) {
    return fresh("effect_jackpot", Vec2(0.f, 0.f), RATEY * 0.8f * scale);
}

ParticleSystem* EffectPool::initSnowEffect() { return fresh("effect_snow", Vec2(0.f, 0.f), 2.f * RATEX); }

ParticleSystem* EffectPool::initValentineEffect() { return fresh("effect_petals", Vec2(0.f, 0.f), 2.f * RATEX); }

ParticleSystem* EffectPool::initFireEffect() { return fresh("effect_fire", Vec2(0.f, 0.f), RATEY * 0.75f); }

ParticleSystem* EffectPool::initFogEffect(float, float) { return fresh("effect_fog", Vec2(0.f, 0.f), RATEX * 0.75f); }

void EffectPool::resetAllParticles() {
    // The engine has no parent link apart from the parent's list of
    // children, so a system is freed by taking it off its old parent
    // (without clean-up; it is scheduled again when it is handed out),
    // never by forgetting the parent while the old board still lists it.
    for (List& list : mLists)
        for (engine::RefPtr<ParticleSystem>& system : list) {
            if (!system->getParent()) continue;
            // Particles still alive are left as they are; flush plays them out when the system is
            // next handed out.
            system->unscheduleUpdate();
            system->removeFromParentAndCleanup(false);
        }
}
