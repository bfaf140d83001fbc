// The particle emitter: a node that emits, moves and draws particles.
//
// Settings come from a description (see ParticleDescription.h for every
// setting and its file format) and can be changed one by one afterwards.
// The four presets "explosion", "snow", "fire" and "smoke" are description
// files under res/particles/.
//
// One step, update(dt) (dt <= 0 or not finite: nothing happens):
//  1. emission: while the system is active and has an emission rate, dt is
//     added to the emission counter (only while fewer than totalParticles are
//     alive), and one particle is emitted for each whole 1 / rate seconds in
//     it, as long as fewer than totalParticles are alive. While the system
//     is full the counter keeps at most one interval, so particles that die
//     make room for the next emissions, not for a burst of missed ones. The
//     system's age grows by dt, and once it is
//     beyond the duration (unless endless, -1) the system stops;
//  2. every particle (those just emitted included) ages by dt; one whose
//     life is over is removed, the others move: velocity += (gravity +
//     radial + tangential acceleration) * dt, position += velocity * dt, and
//     colour, size and spin move linearly from their start to their end
//     values over the particle's life. Moving only matters to whoever looks
//     at the particles, so the steps (dt and gravity) are kept and played
//     on each living particle, one by one in the same order, when the
//     particles are looked at (drawn, getParticles) or when too many steps
//     are waiting; what is looked at is what stepping at once gives;
//  3. when the system has stopped, has no particle left, removes itself on
//     finish and has a parent, it leaves the parent (with clean-up). It stays
//     valid until the end of the frame.
// A new particle takes, in this order, from lrand48 (the engine's one random
// source, so a seeded srand48 gives the same particles every run): life,
// position (x, y), start colour (r, g, b, a), end colour (r, g, b, a), start
// size, end size (unless equal to the start), start spin, end spin, angle,
// speed, radial and tangential acceleration.
//
// Position types: a grouped particle lives in the emitter's node space and
// follows the emitter wherever it (or an ancestor) moves. A free particle
// remembers where in world space the emitter's origin was when it was
// emitted; its offset from there is still drawn through the emitter's
// current rotation and scale, but moving the emitter leaves it in place.
//
// Scheduling: the system steps itself on the scheduler at priority 1 while
// it is on a running stage (scheduled on enter, unscheduled on exit); code
// may also schedule, unschedule or call update by hand, for example update
// with a long time to let every particle die at once before resetSystem.
// A system removed from its parent keeps its settings and can be added to
// another parent.
//
// Drawing: each particle is a square of its size centred on its position,
// rotated by its spin, showing the texture (or a built-in soft white dot when
// the system has no texture) tinted by its colour clamped to 0..1 and by the
// node's displayed opacity. Additive blending adds light; normal and
// premultiplied blending both draw source-over on straight alpha (the
// software renderer has no premultiplied textures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleDescription.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D;
class Image;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = ParticleDescription::DURATION_INFINITY;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = ParticleDescription::START_SIZE_EQUAL_TO_END_SIZE;
    static constexpr int UPDATE_PRIORITY = 1;

    struct Particle {
        Vec2 pos;        // from the emitter's origin, node space
        Vec2 startPos;   // free particles: the emitter's origin in world space when emitted
        Vec2 velocity;
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
        Color4F color;   // raw, may leave 0..1
        Color4F deltaColor;
        float size = 0.f;
        float deltaSize = 0.f;
        float rotation = 0.f;
        float deltaRotation = 0.f;
        float timeToLive = 0.f;
        // The first step this particle has not moved by yet.
        uint64_t unmovedFrom = 0;
    };

    // From a description file (a name as ParticleDescriptionCache takes it).
    static ParticleSystem* create(const std::string& descriptionFile);
    static ParticleSystem* createWithDescription(const ParticleDescription& description);
    // The default description with room for `count` particles.
    static ParticleSystem* createWithTotalParticles(int count);
    // The engine presets.
    static ParticleSystem* createExplosion() { return create("explosion"); }
    static ParticleSystem* createSnow() { return create("snow"); }
    static ParticleSystem* createFire() { return create("fire"); }
    static ParticleSystem* createSmoke() { return create("smoke"); }

    ParticleSystem();
    ~ParticleSystem() override;

    // Takes every setting of the description (and its texture) and resets
    // the system: active, no particles.
    bool initWithDescription(const ParticleDescription& description);
    // The current settings.
    const ParticleDescription& getDescription() const { return mDesc; }

    // --- runtime ----------------------------------------------------------
    void update(float dt) override;
    // Active again from age 0, every particle gone, emission counter 0.
    void resetSystem();
    // Stops emitting; living particles play out.
    void stopSystem();
    bool isActive() const { return mActive; }
    bool isFull() const { return static_cast<int>(mParticles.size()) >= mDesc.totalParticles; }
    int getParticleCount() const { return static_cast<int>(mParticles.size()); }
    // Every particle moved by every step so far.
    const std::vector<Particle>& getParticles() const;
    // Seconds since the last reset (as counted by the emission).
    float getElapsed() const { return mElapsed; }
    // Where a particle is drawn, in world space, with the current transform.
    Vec2 getParticleWorldPosition(const Particle& p) const;

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // --- settings -----------------------------------------------------------
    // A null texture draws the built-in dot. The path form takes the texture
    // from the texture cache (a placeholder when the picture is missing).
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& picture);
    Texture2D* getTexture() const { return mTexture.get(); }

    void setDuration(float seconds) { mDesc.duration = seconds < 0.f ? DURATION_INFINITY : seconds; }
    float getDuration() const { return mDesc.duration; }
    void setEmissionRate(float perSecond) { mDesc.emissionRate = perSecond < 0.f ? 0.f : perSecond; }
    float getEmissionRate() const { return mDesc.emissionRate; }
    // Clamped to 0..MAX_PARTICLES; particles beyond a smaller total go.
    void setTotalParticles(int count);
    int getTotalParticles() const { return mDesc.totalParticles; }

    void setLife(float v) { mDesc.life = v; }
    float getLife() const { return mDesc.life; }
    void setLifeVar(float v) { mDesc.lifeVar = v; }
    float getLifeVar() const { return mDesc.lifeVar; }
    void setAngle(float v) { mDesc.angle = v; }
    float getAngle() const { return mDesc.angle; }
    void setAngleVar(float v) { mDesc.angleVar = v; }
    float getAngleVar() const { return mDesc.angleVar; }
    void setSpeed(float v) { mDesc.speed = v; }
    float getSpeed() const { return mDesc.speed; }
    void setSpeedVar(float v) { mDesc.speedVar = v; }
    float getSpeedVar() const { return mDesc.speedVar; }
    void setGravity(const Vec2& g) { mDesc.gravity = g; }
    const Vec2& getGravity() const { return mDesc.gravity; }
    void setRadialAccel(float v) { mDesc.radialAccel = v; }
    float getRadialAccel() const { return mDesc.radialAccel; }
    void setRadialAccelVar(float v) { mDesc.radialAccelVar = v; }
    float getRadialAccelVar() const { return mDesc.radialAccelVar; }
    void setTangentialAccel(float v) { mDesc.tangentialAccel = v; }
    float getTangentialAccel() const { return mDesc.tangentialAccel; }
    void setTangentialAccelVar(float v) { mDesc.tangentialAccelVar = v; }
    float getTangentialAccelVar() const { return mDesc.tangentialAccelVar; }
    void setSourcePosition(const Vec2& p) { mDesc.sourcePosition = p; }
    const Vec2& getSourcePosition() const { return mDesc.sourcePosition; }
    void setPosVar(const Vec2& v) { mDesc.posVar = v; }
    const Vec2& getPosVar() const { return mDesc.posVar; }

    void setStartSize(float v) { mDesc.startSize = v; }
    float getStartSize() const { return mDesc.startSize; }
    void setStartSizeVar(float v) { mDesc.startSizeVar = v; }
    float getStartSizeVar() const { return mDesc.startSizeVar; }
    void setEndSize(float v) { mDesc.endSize = v; }
    float getEndSize() const { return mDesc.endSize; }
    void setEndSizeVar(float v) { mDesc.endSizeVar = v; }
    float getEndSizeVar() const { return mDesc.endSizeVar; }

    // Colours are kept exactly as given, components above 1 included.
    void setStartColor(const Color4F& c) { mDesc.startColor = c; }
    const Color4F& getStartColor() const { return mDesc.startColor; }
    void setStartColorVar(const Color4F& c) { mDesc.startColorVar = c; }
    const Color4F& getStartColorVar() const { return mDesc.startColorVar; }
    void setEndColor(const Color4F& c) { mDesc.endColor = c; }
    const Color4F& getEndColor() const { return mDesc.endColor; }
    void setEndColorVar(const Color4F& c) { mDesc.endColorVar = c; }
    const Color4F& getEndColorVar() const { return mDesc.endColorVar; }

    void setStartSpin(float v) { mDesc.startSpin = v; }
    float getStartSpin() const { return mDesc.startSpin; }
    void setStartSpinVar(float v) { mDesc.startSpinVar = v; }
    float getStartSpinVar() const { return mDesc.startSpinVar; }
    void setEndSpin(float v) { mDesc.endSpin = v; }
    float getEndSpin() const { return mDesc.endSpin; }
    void setEndSpinVar(float v) { mDesc.endSpinVar = v; }
    float getEndSpinVar() const { return mDesc.endSpinVar; }

    void setBlend(ParticleBlend blend) { mDesc.blend = blend; }
    ParticleBlend getBlend() const { return mDesc.blend; }
    void setPositionType(ParticlePositionType type) { mDesc.positionType = type; }
    ParticlePositionType getPositionType() const { return mDesc.positionType; }
    void setAutoRemoveOnFinish(bool on) { mDesc.autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return mDesc.autoRemoveOnFinish; }

    // The soft white dot drawn for systems without a texture (32 x 32).
    static const Image& defaultParticleImage();

private:
    // A step the living particles have aged by but not yet moved by.
    struct Step {
        float dt;
        Vec2 gravity;
    };
    // Steps kept before the particles are moved by them anyway.
    static constexpr size_t MAX_UNMOVED_STEPS = 512;

    void addParticle(const Vec2& emitterWorldOrigin);
    // Moves every particle by the steps it has not moved by yet.
    void moveParticles() const;
    // Forgets the steps no particle still waits for.
    void dropMovedSteps();

    ParticleDescription mDesc;
    RefPtr<Texture2D> mTexture;
    mutable std::vector<Particle> mParticles;  // in the order they were emitted
    mutable std::vector<Step> mSteps;          // step numbers mFirstStep, mFirstStep + 1, ...
    mutable uint64_t mFirstStep = 0;
    bool mActive = true;
    float mElapsed = 0.f;
    float mEmitCounter = 0.f;
};

}  // namespace engine
