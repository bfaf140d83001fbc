/*
 * Turns JSON texts into emitter settings and caches the result under the file name. A lookup goes
 * from get() to load(), which first loads the base by calling itself, copies it, and then lets
 * applyObject() put the file's own keys on top. Reader leaves a setting alone when its key is
 * absent or unusable, and inheritance rests on that. Values that depend on several keys are worked
 * out last, once all keys are read.
 */
#include "engine/ParticleDescription.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr int kMaxBaseDepth = 8;

using Value = rapidjson::Value;

// Keeps references to the JSON object and the name, so both must outlive it. The typed readers
// write to *out only after the whole value has been checked.
class Reader {
public:
    Reader(const Value& obj, const std::string& name) : mObj(obj), mName(name) {}

    void number(const char* key, float* out) {
        const Value* v = find(key);
        if (!v) return;
        float f;
        if (toFloat(*v, key, &f)) *out = f;
    }

    void vec2(const char* key, Vec2* out) {
        float f[2];
        if (array(key, f, 2)) *out = Vec2(f[0], f[1]);
    }

    void color(const char* key, Color4F* out) {
        float f[4];
        if (array(key, f, 4)) *out = Color4F(f[0], f[1], f[2], f[3]);
    }

    void string(const char* key, std::string* out) {
        const Value* v = find(key);
        if (!v) return;
        if (!v->IsString()) {
            wrongType(key, "a string");
            return;
        }
        *out = std::string(v->GetString(), v->GetStringLength());
    }

    void boolean(const char* key, bool* out) {
        const Value* v = find(key);
        if (!v) return;
        if (!v->IsBool()) {
            wrongType(key, "true or false");
            return;
        }
        *out = v->GetBool();
    }

    const Value* find(const char* key) const {
        auto it = mObj.FindMember(key);
        return it == mObj.MemberEnd() ? nullptr : &it->value;
    }

    void wrongType(const char* key, const char* expected) const {
        log("ParticleDescription: \"%s\": \"%s\" must be %s; ignored", mName.c_str(), key, expected);
    }

    bool toFloat(const Value& v, const char* key, float* out) const {
        if (!v.IsNumber()) {
            wrongType(key, "a number");
            return false;
        }
        double d = v.GetDouble();
        // The limit keeps the double well inside the range of a float (about 3.4e38), so the cast
        // below cannot overflow: 1e31 is refused although it is finite.
        if (!std::isfinite(d) || std::fabs(d) > 1e30) {
            wrongType(key, "a finite number");
            return false;
        }
        *out = static_cast<float>(d);
        return true;
    }

private:
    bool array(const char* key, float* out, unsigned n) {
        const Value* v = find(key);
        if (!v) return false;
        if (!v->IsArray() || v->Size() != n) {
            wrongType(key, n == 2 ? "an array of 2 numbers" : "an array of 4 numbers");
            return false;
        }
        // Collected here first so that a bad element leaves *out whole: [1, 0, "x", 1] changes no
        // channel of the colour. The buffer holds 4 values, so n must not be larger.
        float tmp[4];
        for (unsigned i = 0; i < n; ++i)
            if (!toFloat((*v)[i], key, &tmp[i])) return false;
        std::copy(tmp, tmp + n, out);
        return true;
    }

    const Value& mObj;
    const std::string& mName;
};

float atLeastZero(float v) { return v < 0.f ? 0.f : v; }

}  // namespace

namespace {

// Parses a description text; false (logged) when it is not a JSON object.
bool parse(const std::string& json, const std::string& name, rapidjson::Document* doc) {
    doc->Parse(json.c_str(), json.size());
    if (doc->HasParseError()) {
        log("ParticleDescription: \"%s\" is malformed at offset %zu: %s; using the defaults", name.c_str(),
            doc->GetErrorOffset(), rapidjson::GetParseError_En(doc->GetParseError()));
        return false;
    }
    if (!doc->IsObject()) {
        log("ParticleDescription: \"%s\" must be a JSON object; using the defaults", name.c_str());
        return false;
    }
    return true;
}

void applyObject(const Value& obj, const std::string& name, ParticleDescription* out) {
    using D = ParticleDescription;
    // Starts from the values already in *out, which is how keys missing from this object keep
    // those of the base.
    D d = *out;
    Reader r(obj, name);
    r.string("texture", &d.texture);
    r.number("duration", &d.duration);
    if (const Value* v = r.find("totalParticles")) {
        float f;
        if (r.toFloat(*v, "totalParticles", &f)) {
            // Clamped while still a float, since a value such as 1e20 would not fit the int it
            // becomes. 12.7 gives 12, -3 gives 0 and 20000 gives 10000, and each of these is
            // logged as changed.
            float clamped = std::clamp(std::floor(f), 0.f, static_cast<float>(D::MAX_PARTICLES));
            if (clamped != f) log("ParticleDescription: \"%s\": totalParticles %g taken as %g", name.c_str(), f, clamped);
            d.totalParticles = static_cast<int>(clamped);
        }
    }
    if (const Value* v = r.find("emissionRate")) {
        if (v->IsString() && std::string(v->GetString()) == "auto") {
            d.emissionRateAuto = true;
        } else if (v->IsNumber()) {
            float f;
            if (r.toFloat(*v, "emissionRate", &f)) {
                d.emissionRate = atLeastZero(f);
                // A fixed rate also ends an inherited "auto", so a later file that changes only
                // the life does not alter the rate.
                d.emissionRateAuto = false;
            }
        } else {
            r.wrongType("emissionRate", "a number or \"auto\"");
        }
    }
    r.number("life", &d.life);
    r.number("lifeVar", &d.lifeVar);
    r.number("angle", &d.angle);
    r.number("angleVar", &d.angleVar);
    r.number("speed", &d.speed);
    r.number("speedVar", &d.speedVar);
    r.vec2("gravity", &d.gravity);
    r.number("radialAccel", &d.radialAccel);
    r.number("radialAccelVar", &d.radialAccelVar);
    r.number("tangentialAccel", &d.tangentialAccel);
    r.number("tangentialAccelVar", &d.tangentialAccelVar);
    r.vec2("sourcePosition", &d.sourcePosition);
    r.vec2("posVar", &d.posVar);
    r.number("startSize", &d.startSize);
    r.number("startSizeVar", &d.startSizeVar);
    r.number("endSize", &d.endSize);
    r.number("endSizeVar", &d.endSizeVar);
    r.color("startColor", &d.startColor);
    r.color("startColorVar", &d.startColorVar);
    r.color("endColor", &d.endColor);
    r.color("endColorVar", &d.endColorVar);
    r.number("startSpin", &d.startSpin);
    r.number("startSpinVar", &d.startSpinVar);
    r.number("endSpin", &d.endSpin);
    r.number("endSpinVar", &d.endSpinVar);
    // Stays empty when the key is absent or not a string; the inherited mode is then kept and no
    // second message is logged.
    std::string blend;
    r.string("blend", &blend);
    if (blend == "normal") d.blend = ParticleBlend::Normal;
    else if (blend == "additive") d.blend = ParticleBlend::Additive;
    else if (blend == "premultiplied") d.blend = ParticleBlend::Premultiplied;
    else if (!blend.empty()) r.wrongType("blend", "\"normal\", \"additive\" or \"premultiplied\"");
    std::string type;
    r.string("positionType", &type);
    if (type == "free") d.positionType = ParticlePositionType::Free;
    else if (type == "grouped") d.positionType = ParticlePositionType::Grouped;
    else if (!type.empty()) r.wrongType("positionType", "\"free\" or \"grouped\"");
    r.boolean("autoRemoveOnFinish", &d.autoRemoveOnFinish);

    // The limits apply to the merged result, so they cover inherited values as well as those read
    // from this object.
    d.life = atLeastZero(d.life);
    d.startSize = atLeastZero(d.startSize);
    // Exactly -1 is the marker for "same as the start size" and must survive the clamp; -5 becomes
    // 0.
    if (d.endSize != D::START_SIZE_EQUAL_TO_END_SIZE) d.endSize = atLeastZero(d.endSize);
    // Negative durations all become the one marker value, because ParticleSystem::update() tests
    // for endless emission by exact comparison.
    if (d.duration < 0.f) d.duration = D::DURATION_INFINITY;
    // Has to follow the reading and clamping of life and totalParticles. A base with 100 particles
    // and life 1 has rate 100; a file that only sets life to 2 gets 50. With life 0 the particle
    // count itself is the rate, which avoids the division.
    if (d.emissionRateAuto)
        d.emissionRate = d.life > 0.f ? static_cast<float>(d.totalParticles) / d.life
                                      : static_cast<float>(d.totalParticles);
    *out = d;
}

}  // namespace

bool ParticleDescription::applyJson(const std::string& json, const std::string& name, ParticleDescription* out) {
    rapidjson::Document doc;
    if (!parse(json, name, &doc)) return false;
    applyObject(doc, name, out);
    return true;
}

// --- cache --------------------------------------------------------------------

ParticleDescriptionCache* ParticleDescriptionCache::getInstance() {
    static ParticleDescriptionCache* c = new ParticleDescriptionCache();
    return c;
}

std::string ParticleDescriptionCache::fileNameFor(const std::string& name) {
    // The length is tested first, since size() - 5 would wrap around for a shorter name and
    // compare() would throw.
    bool json = name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    if (json || name.find('/') != std::string::npos) return name;
    return "particles/" + name + ".json";
}

bool ParticleDescriptionCache::isCached(const std::string& file) const {
    // Only looks and never loads. A missing file that get() has already tried counts as cached.
    return mDescriptions.count(fileNameFor(file)) > 0;
}

// The reference stays good while further files are loaded, because unordered_map does not move its
// elements when it grows; reset() ends its life.
const ParticleDescription& ParticleDescriptionCache::get(const std::string& file) { return load(fileNameFor(file), 0); }

const ParticleDescription& ParticleDescriptionCache::load(const std::string& file, int depth) {
    if (auto it = mDescriptions.find(file); it != mDescriptions.end()) return it->second;

    ParticleDescription d;
    auto text = FileUtils::getInstance()->getStringFromFile(file);
    if (!text) {
        log("ParticleDescription: \"%s\" not found; using the defaults", file.c_str());
    } else {
        // The base first, so that this file's keys go on top of it.
        rapidjson::Document doc;
        if (parse(*text, file, &doc)) {
            auto base = doc.FindMember("base");
            if (base != doc.MemberEnd()) {
                if (!base->value.IsString()) {
                    log("ParticleDescription: \"%s\": \"base\" must be a string; ignored", file.c_str());
                } else if (depth >= kMaxBaseDepth) {
                    // The file asked for has depth 0 and its bases 1 to 8, so a file reached at
                    // depth 8 is read without its own base.
                    log("ParticleDescription: \"%s\": bases nest deeper than %d; base ignored", file.c_str(),
                        kMaxBaseDepth);
                } else {
                    std::string baseFile = fileNameFor(base->value.GetString());
                    // Checked apart from longer cycles to log a clear message; those end silently
                    // at the marker entry below.
                    if (baseFile == file) {
                        log("ParticleDescription: \"%s\" names itself as its base; ignored", file.c_str());
                    } else {
                        // Marks this file as being loaded, so a cycle ends.
                        mDescriptions.emplace(file, ParticleDescription());
                        // Copied, not referenced, since this file's keys must not change the
                        // base's cached entry. In a cycle a, b, a the inner load of a returns the
                        // marker, so b starts from the defaults.
                        d = load(baseFile, depth + 1);
                        // The marker has to go before the final emplace, which does not replace an
                        // existing entry and would leave the plain defaults cached.
                        mDescriptions.erase(file);
                    }
                }
            }
            applyObject(doc, file, &d);
        }
    }
    // Missing and malformed files get here too, so their outcome is cached and they are not read
    // again on the next request.
    return mDescriptions.emplace(file, std::move(d)).first->second;
}

void ParticleDescriptionCache::reset() { mDescriptions.clear(); }

}  // namespace engine
