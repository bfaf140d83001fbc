// Particle emitter descriptions: the settings of an emitter, their file
// format and the cache that parses each file once.
//
// File format: one JSON object. Every key is optional; a key that is absent
// keeps the value of the base description (below) or, without a base, the
// default shown. Sizes and distances are in points of the emitter's node
// space, times in seconds, angles in degrees (0 = towards +x, counter-
// clockwise, y up), spins in degrees clockwise (like node rotation).
//
//   {
//     "base": "explosion",          another description this one starts from:
//                                   a file name, or a bare name meaning
//                                   "particles/<name>.json" (at most 8 deep)
//     "texture": "misc/fire.png",   picture of one particle; "" = a built-in
//                                   soft white dot (default "")
//     "duration": -1,               seconds of emission; -1 = endless (-1)
//     "totalParticles": 100,        most particles alive at once, 0..10000 (100)
//     "emissionRate": "auto",       particles per second, or "auto" for
//                                   totalParticles / life ("auto")
//     "life": 1, "lifeVar": 0,      seconds a particle lives (1, 0)
//     "angle": 90, "angleVar": 0,   direction of emission (90, 0)
//     "speed": 0, "speedVar": 0,    points per second (0, 0)
//     "gravity": [0, 0],            acceleration, points per second^2
//     "radialAccel": 0, "radialAccelVar": 0,           away from the emitter
//     "tangentialAccel": 0, "tangentialAccelVar": 0,   around it, counter-
//                                                      clockwise
//     "sourcePosition": [0, 0],     emission point in node space
//     "posVar": [0, 0],             +- spread of the emission point
//     "startSize": 10, "startSizeVar": 0,   particle side in points
//     "endSize": -1, "endSizeVar": 0,       -1 = same as the start size
//     "startColor": [1, 1, 1, 1], "startColorVar": [0, 0, 0, 0],
//     "endColor": [1, 1, 1, 0],   "endColorVar": [0, 0, 0, 0],
//                                   r, g, b, a; kept as given (values above 1
//                                   are allowed), clamped to 0..1 when drawn
//     "startSpin": 0, "startSpinVar": 0, "endSpin": 0, "endSpinVar": 0,
//     "blend": "normal",            "normal" (straight alpha), "additive" or
//                                   "premultiplied" (drawn as normal)
//     "positionType": "free",       "free": particles stay where they were
//                                   emitted when the emitter moves;
//                                   "grouped": they move with it
//     "autoRemoveOnFinish": false   remove the emitter from its parent once
//                                   it has stopped and its particles died
//   }
//
// Every "xVar" is a +- range: a particle takes x + xVar * r with r uniform in
// [-1, 1] drawn from lrand48. A key of the wrong type or a number that is not
// finite is logged and skipped; totalParticles is clamped to 0..10000 and
// lives, sizes and rates below 0 to 0. A missing file and a malformed one are
// logged and give the defaults (or the base).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/Types.h"

namespace engine {

enum class ParticleBlend { Normal, Additive, Premultiplied };
enum class ParticlePositionType { Free, Grouped };

struct ParticleDescription {
    static constexpr float DURATION_INFINITY = -1.f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
    static constexpr int MAX_PARTICLES = 10000;

    std::string texture;
    float duration = DURATION_INFINITY;
    int totalParticles = 100;
    float emissionRate = 100.f;
    // "auto" rate: totalParticles / life, worked out again by every file
    // that inherits it.
    bool emissionRateAuto = true;
    float life = 1.f, lifeVar = 0.f;
    float angle = 90.f, angleVar = 0.f;
    float speed = 0.f, speedVar = 0.f;
    Vec2 gravity;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    Vec2 sourcePosition;
    Vec2 posVar;
    float startSize = 10.f, startSizeVar = 0.f;
    float endSize = START_SIZE_EQUAL_TO_END_SIZE, endSizeVar = 0.f;
    Color4F startColor{1.f, 1.f, 1.f, 1.f};
    Color4F startColorVar{0.f, 0.f, 0.f, 0.f};
    Color4F endColor{1.f, 1.f, 1.f, 0.f};
    Color4F endColorVar{0.f, 0.f, 0.f, 0.f};
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;
    ParticleBlend blend = ParticleBlend::Normal;
    ParticlePositionType positionType = ParticlePositionType::Free;
    bool autoRemoveOnFinish = false;

    // Applies a description text on top of `*out` (which holds the base or
    // the defaults). False, with a log line naming `nameForLog`, when the
    // text is not a JSON object; then `*out` is unchanged. A "base" key is
    // not followed here (the cache does that).
    static bool applyJson(const std::string& json, const std::string& nameForLog, ParticleDescription* out);
};

// Parses each description file once and shares the result.
class ParticleDescriptionCache {
public:
    static ParticleDescriptionCache* getInstance();

    // The description of a file (a name as described under "base" above).
    // A missing or malformed file is logged once and gives the defaults.
    const ParticleDescription& get(const std::string& file);
    bool isCached(const std::string& file) const;
    size_t size() const { return mDescriptions.size(); }
    // The file name a description name stands for: "explosion" ->
    // "particles/explosion.json"; names with a '/' or ending in ".json" are
    // kept.
    static std::string fileNameFor(const std::string& name);

    // Test support: forgets every parsed file.
    void reset();

private:
    ParticleDescriptionCache() = default;
    const ParticleDescription& load(const std::string& file, int depth);

    std::unordered_map<std::string, ParticleDescription> mDescriptions;
};

}  // namespace engine
