/*
 * Emits, ages and draws the particles of one emitter. update() changes ages and counts at once but
 * only records the time step and gravity; moveParticles() replays the recorded steps when draw()
 * or getParticles() needs positions, or when too many are waiting. Steps are numbered without a
 * break: mFirstStep is the number of the oldest one stored, and a particle's unmovedFrom is the
 * first it has not yet made. Particles must stay in the order they were emitted, because the front
 * one decides which steps can be dropped.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Rand48.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// Uniform in [-1, 1], from the engine's one random source.
float random11(Rand48Run& random) { return static_cast<float>(static_cast<double>(random.next()) / 1073741824.0 - 1.0); }

// One step of a living particle's motion.
void move(ParticleSystem::Particle& p, float dt, const Vec2& gravity) {
    // Stays zero for a particle exactly on the emitter, where there is no direction and the
    // division would be by zero.
    Vec2 radial;
    if (p.pos.x != 0.f || p.pos.y != 0.f) radial = p.pos / p.pos.length();
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity;
    // The velocity changes first and the position uses the new one. The path therefore depends on
    // the step length, so waiting steps are replayed one by one and not added up.
    p.velocity += accel * dt;
    p.pos += p.velocity * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

uint8_t toByte(float v) {
    // Written as a negated test so that NaN also gives 0. Adding 0.5 below rounds to nearest: 0.5
    // becomes 128.
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(v * 255.f + 0.5f);
}

}  // namespace

const Image& ParticleSystem::defaultParticleImage() {
    static const Image dot = [] {
        constexpr int kSide = 32;
        Image img(kSide, kSide);
        const float r = kSide * 0.5f;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Measured from pixel centres, with the radius as 1: column 0 lies at (0.5 - 16) /
                // 16, about -0.97, so the dot is symmetric.
                float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
                float fall = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                // A smooth curve with flat ends instead of a straight ramp: at half the radius
                // fall is 0.5 and so is the opacity, while the centre and the rim fade without an
                // edge.
                img.setPixel(x, y, Color4B(255, 255, 255, toByte(fall * fall * (3.f - 2.f * fall))));
            }
        }
        return img;
    }();
    return dot;
}

ParticleSystem* ParticleSystem::create(const std::string& descriptionFile) {
    return createWithDescription(ParticleDescriptionCache::getInstance()->get(descriptionFile));
}

ParticleSystem* ParticleSystem::createWithDescription(const ParticleDescription& description) {
    auto* p = make<ParticleSystem>();
    p->initWithDescription(description);
    return p;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    ParticleDescription d;
    d.totalParticles = std::clamp(count, 0, ParticleDescription::MAX_PARTICLES);
    // No JSON is applied on this path, so the rate is worked out here: 50 particles with the
    // default life of 1 give 50 per second.
    d.emissionRate = d.life > 0.f ? static_cast<float>(d.totalParticles) / d.life : 0.f;
    return createWithDescription(d);
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithDescription(const ParticleDescription& description) {
    mDesc = description;
    setTotalParticles(mDesc.totalParticles);
    if (mDesc.texture.empty())
        setTexture(static_cast<Texture2D*>(nullptr));
    else
        setTexture(mDesc.texture);
    resetSystem();
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) { mTexture = texture; }

void ParticleSystem::setTexture(const std::string& picture) {
    mDesc.texture = picture;
    setTexture(picture.empty() ? nullptr : TextureCache::getInstance()->addImage(picture));
}

void ParticleSystem::setTotalParticles(int count) {
    int n = std::clamp(count, 0, ParticleDescription::MAX_PARTICLES);
    if (n != count) log("ParticleSystem: %d particles asked for; %d kept", count, n);
    mDesc.totalParticles = n;
    // Cuts from the end, so the particles emitted last go first and the rest keep their order. The
    // emission rate is not worked out again.
    if (static_cast<int>(mParticles.size()) > n) mParticles.resize(static_cast<size_t>(n));
    mParticles.reserve(static_cast<size_t>(n));
    dropMovedSteps();
}

// --- runtime ----------------------------------------------------------------

void ParticleSystem::resetSystem() {
    mActive = true;
    mElapsed = 0.f;
    mEmitCounter = 0.f;
    mParticles.clear();
    dropMovedSteps();
}

// Ends emission only; living particles go on ageing in update() until their time is up.
void ParticleSystem::stopSystem() {
    mActive = false;
    mElapsed = mDesc.duration;
    mEmitCounter = 0.f;
}

void ParticleSystem::addParticle(const Vec2& emitterWorldOrigin) {
    const ParticleDescription& d = mDesc;
    Rand48Run random;
    auto random11 = [&random] { return ::engine::random11(random); };
    Particle p;
    // The number the next recorded step will get. update() emits before it records, so a new
    // particle also makes the step it was born in: with mFirstStep 10 and 3 steps stored this is
    // 13.
    p.unmovedFrom = mFirstStep + mSteps.size();
    float life = std::max(0.f, d.life + d.lifeVar * random11());
    p.timeToLive = life;

    // Drawn in separate statements because C++ leaves the order of function arguments open. Adding
    // or moving a draw in this method changes the values that all later draws receive.
    float px = random11();
    float py = random11();
    p.pos = Vec2(d.sourcePosition.x + d.posVar.x * px, d.sourcePosition.y + d.posVar.y * py);
    if (d.positionType == ParticlePositionType::Free) p.startPos = emitterWorldOrigin;

    Color4F start, end;
    start.r = d.startColor.r + d.startColorVar.r * random11();
    start.g = d.startColor.g + d.startColorVar.g * random11();
    start.b = d.startColor.b + d.startColorVar.b * random11();
    start.a = d.startColor.a + d.startColorVar.a * random11();
    end.r = d.endColor.r + d.endColorVar.r * random11();
    end.g = d.endColor.g + d.endColorVar.g * random11();
    end.b = d.endColor.b + d.endColorVar.b * random11();
    end.a = d.endColor.a + d.endColorVar.a * random11();
    p.color = start;

    float startSize = std::max(0.f, d.startSize + d.startSizeVar * random11());
    float endSize = startSize;
    // With the -1 marker the size stays constant, endSizeVar has no effect and one random number
    // fewer is drawn.
    if (d.endSize != START_SIZE_EQUAL_TO_END_SIZE) endSize = std::max(0.f, d.endSize + d.endSizeVar * random11());
    p.size = startSize;

    float startSpin = d.startSpin + d.startSpinVar * random11();
    float endSpin = d.endSpin + d.endSpinVar * random11();
    p.rotation = startSpin;

    float angle = (d.angle + d.angleVar * random11()) * kDegToRad;
    float speed = d.speed + d.speedVar * random11();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = d.radialAccel + d.radialAccelVar * random11();
    p.tangentialAccel = d.tangentialAccel + d.tangentialAccelVar * random11();

    if (life > 0.f) {
        p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                               (end.a - start.a) / life);
        // Change per second, spread over the whole life: from 10 to 4 in 2 seconds is -3.
        p.deltaSize = (endSize - startSize) / life;
        p.deltaRotation = (endSpin - startSpin) / life;
    } else {
        p.deltaColor = Color4F(0, 0, 0, 0);
    }
    mParticles.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Turns away zero, negative, NaN and infinite steps; a NaN would otherwise stay in the timers
    // for good.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;

    // 1. emission
    if (mActive && mDesc.emissionRate > 0.f) {
        const float interval = 1.f / mDesc.emissionRate;
        const size_t total = static_cast<size_t>(mDesc.totalParticles);
        // Time is saved up only while there is room, so a full emitter does not build up a burst
        // for later.
        if (mParticles.size() < total) mEmitCounter += dt;
        if (mEmitCounter >= interval && mParticles.size() < total) {
            Vec2 origin;
            if (mDesc.positionType == ParticlePositionType::Free)
                origin = getNodeToWorldTransform().apply(Vec2(0.f, 0.f));
            // The remainder carries over to the next update: at 4 per second, 0.6 seconds emit 2
            // particles and leave 0.1. All particles of one update share the same origin.
            while (mParticles.size() < total && mEmitCounter >= interval) {
                addParticle(origin);
                mEmitCounter -= interval;
            }
        }
        // Limits what is left when the emitter fills up to the time of one particle.
        if (mParticles.size() >= total && mEmitCounter > interval) mEmitCounter = interval;
    }
    if (mActive) {
        mElapsed += dt;
        // Tested after emission, so the update that passes the end still emits for its full step,
        // and a duration of 0 allows one update.
        if (mDesc.duration != DURATION_INFINITY && mDesc.duration < mElapsed) stopSystem();
    }

    // 2. particles, kept in the order they were emitted; they age now and
    // move by this step when they are looked at
    size_t kept = 0;
    for (size_t i = 0; i < mParticles.size(); ++i) {
        Particle& p = mParticles[i];
        p.timeToLive -= dt;
        // Survivors are moved down without changing their order, which dropMovedSteps() relies on.
        if (!(p.timeToLive > 0.f)) continue;
        if (kept != i) mParticles[kept] = p;
        ++kept;
    }
    mParticles.resize(kept);
    // Gravity is stored with the step, so changing it later does not bend motion that already lies
    // in the past.
    if (!mParticles.empty()) mSteps.push_back(Step{dt, mDesc.gravity});
    dropMovedSteps();
    // Keeps the list of waiting steps bounded for an emitter that is updated but not drawn.
    if (mSteps.size() > MAX_UNMOVED_STEPS) moveParticles();

    // 3. finished
    if (!mActive && mParticles.empty() && mDesc.autoRemoveOnFinish && mParent) {
        // Valid until the frame ends, whoever else held it.
        retain();
        unscheduleUpdate();
        mParent->removeChild(this, true);
        autorelease();
    }
}

// Needs every unmovedFrom to be at least mFirstStep, or the index below would wrap. With steps 10
// to 12 stored, a particle at 12 makes only the last one; afterwards all stand at 13 and the list
// is empty.
void ParticleSystem::moveParticles() const {
    const uint64_t end = mFirstStep + mSteps.size();
    for (Particle& p : mParticles) {
        for (uint64_t s = p.unmovedFrom; s < end; ++s) {
            const Step& step = mSteps[static_cast<size_t>(s - mFirstStep)];
            move(p, step.dt, step.gravity);
        }
        p.unmovedFrom = end;
    }
    mSteps.clear();
    mFirstStep = end;
}

void ParticleSystem::dropMovedSteps() {
    // Particles are in the order they were emitted, so the first one waits
    // for the oldest step still needed.
    const uint64_t end = mFirstStep + mSteps.size();
    const uint64_t needed = mParticles.empty() ? end : mParticles.front().unmovedFrom;
    if (needed == mFirstStep) return;
    if (needed == end) {
        mSteps.clear();
    } else {
        // Dropped in bulk: the front of the list is moved down only once
        // every while.
        if (needed - mFirstStep < 64 && needed - mFirstStep < mSteps.size() / 2) return;
        // Of 200 steps, 70 unneeded ones are dropped here while 30 would wait; 30 of 50 are
        // dropped, being more than half.
        mSteps.erase(mSteps.begin(), mSteps.begin() + static_cast<std::ptrdiff_t>(needed - mFirstStep));
    }
    // Moves on by exactly the number of steps removed, so the numbers held by particles still
    // point at the right entries.
    mFirstStep = needed;
}

// Brings the particles up to date first. The reference is to the live list, which the next
// update() changes.
const std::vector<ParticleSystem::Particle>& ParticleSystem::getParticles() const {
    moveParticles();
    return mParticles;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(UPDATE_PRIORITY);
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

Vec2 ParticleSystem::getParticleWorldPosition(const Particle& p) const {
    AffineTransform t = getNodeToWorldTransform();
    if (mDesc.positionType == ParticlePositionType::Grouped) return t.apply(p.pos);
    // The start point is fixed, but the node's present rotation and scale still act on the offset.
    // With scale 2, start (100, 50) and offset (3, 4) give (106, 58).
    return Vec2(p.startPos.x + t.a * p.pos.x + t.c * p.pos.y, p.startPos.y + t.b * p.pos.x + t.d * p.pos.y);
}

// --- drawing --------------------------------------------------------------------

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (mParticles.empty()) return;
    moveParticles();
    const Image* img = mTexture ? &mTexture->getImage() : nullptr;
    if (!img || img->empty()) img = &defaultParticleImage();
    const Rect src(0.f, 0.f, static_cast<float>(img->width()), static_cast<float>(img->height()));
    const float opacity = getDisplayedOpacity() / 255.f;
    const BlendMode mode = mDesc.blend == ParticleBlend::Additive ? BlendMode::Additive : BlendMode::Normal;
    const bool grouped = mDesc.positionType == ParticlePositionType::Grouped;
    const AffineTransform& n = nodeToWorld;
    // Free particles keep where they started in the scene's world.
    const AffineTransform* fromScene = renderer.fromSceneWorld();

    for (const Particle& p : mParticles) {
        const float s = p.size;
        if (!(s > 0.f)) continue;
        // The node's opacity scales only alpha, so fading the emitter does not darken its colours.
        Color4B tint(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity));
        if (tint.a == 0) continue;
        const Vec2 start = fromScene && !grouped ? fromScene->apply(p.startPos) : p.startPos;
        Vec2 centre = grouped ? n.apply(p.pos)
                              : Vec2(start.x + n.a * p.pos.x + n.c * p.pos.y, start.y + n.b * p.pos.x + n.d * p.pos.y);
        // Linear part: the node's, then the particle's clockwise spin.
        AffineTransform m = n;
        if (p.rotation != 0.f) {
            // Negated because spins count clockwise while the matrix below turns counter-clockwise
            // for positive angles.
            float r = -p.rotation * kDegToRad;
            AffineTransform rot;
            rot.a = std::cos(r);
            rot.b = std::sin(r);
            rot.c = -rot.b;
            rot.d = rot.a;
            m = n.concat(rot);
        }
        const float h = s * 0.5f;
        // The picture is drawn from its corner, so the offset puts its middle on centre:
        // unrotated, with side 10 and centre.x 50, tx is 45. This replaces any translation left by
        // n or concat().
        m.tx = centre.x - (m.a * h + m.c * h);
        m.ty = centre.y - (m.b * h + m.d * h);
        renderer.drawImage(*img, src, Size(s, s), m, tint, false, false, mode);
    }
}

}  // namespace engine
