// The game's particle effects, made in one place.
//
// The board's effects (blasts, lasers, smoke, puffs, brick bursts, fuse
// flames, stars, shines) live in reuse lists, one per kind, so that a match
// does not build a new emitter for every blast: a system that has played out
// is fast-forwarded, reset and handed out again. The effects of menus and
// reward screens (snow, petals, ambient fire, fog, box bursts, the jackpot)
// are built fresh on every call and not kept.
//
// Every effect starts from its description in res/particles/ (each built on
// one of the engine presets) and is then placed and scaled here. A pooled
// system keeps the settings it was built with; only the values named below
// are set again when it is handed out.
//
// Taking a system from a list: the first system, oldest first, that is not
// playing on a parent is taken, detached from any parent it still has,
// stepped until its particles are gone, reset, scheduled and moved to the
// back. A list holds at most kMaxSystemsPerList systems; when all of them
// are busy the oldest is taken off its parent and reused, so the pool never
// grows without bound.
#pragma once

#include <array>
#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

class EffectPool {
public:
    // 0 red, 1 blue, 2 green, 3 orange, 4 violet (explosions); lasers know
    // 0 to 3.
    using ExplosionColorScheme = int;

    enum PoolKind : int {
        POOL_EXPLOSION = 0,
        POOL_LASER_0,
        POOL_LASER_1,
        POOL_LASER_2,
        POOL_LASER_3,
        POOL_BRICK_COLLAPSE,
        POOL_FUSE_FLAME,
        POOL_STAR,
        POOL_SMOKE,
        POOL_SMOKE_SHORT,
        POOL_SHINE,
        POOL_GROWING_STAR,
        POOL_KIND_COUNT = 14,  // two lists are spare
    };
    static constexpr size_t kMaxSystemsPerList = 64;

    // Created on first use (lists empty, textures loaded); lives until the
    // process ends.
    static EffectPool* getInstance();
    // Test support: drops the pool; the next getInstance builds a new one.
    static void resetForTests();

    // --- pooled board effects: scheduled, reset; the caller places the
    // system and adds it to a parent. Position and scale are applied when a
    // system is built (the board passes (0, 0) and places it itself).
    engine::ParticleSystem* initExplosionEffect(const engine::Vec2& position, float scale, ExplosionColorScheme scheme);
    engine::ParticleSystem* initLaserEffect(const engine::Vec2& position, float scale, ExplosionColorScheme scheme);
    engine::ParticleSystem* initBrickCollapseEffect(const engine::Vec2& position, float scale);
    // The fuse flame of a bomb.
    engine::ParticleSystem* initFireEffect(const engine::Vec2& position);
    engine::ParticleSystem* initStarEffect(const engine::Vec2& position);
    engine::ParticleSystem* initSmokeEffect(const engine::Vec2& position, float scale);
    // A short puff; the factors stretch its speed, duration and life and are
    // applied on every call.
    engine::ParticleSystem* initSmokeEffectShort(const engine::Vec2& position, float scale, float speedFactor,
                                                 float durationFactor, float lifeFactor);
    engine::ParticleSystem* initShineExplosionEffect(const engine::Vec2& position, float scale);
    engine::ParticleSystem* initGrowingStarEffect(const engine::Vec2& position, float scale);

    // --- fresh effects (autoreleased, not kept) ---
    engine::ParticleSystem* initBoxEffect(const engine::Vec2& position, float scale);
    engine::ParticleSystem* createJackpotEffect(float scale);
    engine::ParticleSystem* initSnowEffect();
    engine::ParticleSystem* initValentineEffect();
    // The ambient fire of the world map.
    engine::ParticleSystem* initFireEffect();
    // Both values are accepted for the callers' sake and have no effect.
    engine::ParticleSystem* initFogEffect(float unusedA, float unusedB);

    // Frees every pooled system that is still on a parent (a previous
    // match's board): it is unscheduled and taken off that parent without
    // clean-up, so that it counts as free and can be added elsewhere.
    void resetAllParticles();
    // Called once a match frame; the pool has no per-frame work.
    void update(float dt) {}

    // The systems of one list, oldest first.
    const std::vector<engine::RefPtr<engine::ParticleSystem>>& getPooledSystems(PoolKind kind) const;

private:
    EffectPool();
    ~EffectPool() = default;

    using List = std::vector<engine::RefPtr<engine::ParticleSystem>>;
    engine::ParticleSystem* getFreeSystemIfExists(List& list);
    // Appends a new system from the description to the list (retained).
    engine::ParticleSystem* buildPooled(List& list, const char* description, const engine::Vec2& position,
                                        float scale);
    static void applyExplosionScheme(engine::ParticleSystem* system, ExplosionColorScheme scheme);
    static void applyLaserScheme(engine::ParticleSystem* system, ExplosionColorScheme scheme);

    std::array<List, POOL_KIND_COUNT> mLists;
    std::vector<engine::RefPtr<engine::Texture2D>> mTextures;
};
