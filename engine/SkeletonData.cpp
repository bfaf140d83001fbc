/*
 * Turns a skeleton's JSON into bones, slots, attachments and animations, and works out timeline
 * values for a given time. createFromFile loads an atlas and hands it to a SkeletonReader, which
 * goes from file to text to JSON value and then drives SkeletonJsonParser. Bones are read first,
 * then slots with their attachments, then animations, because each step turns names into indices
 * into what the step before stored. The first fault ends a read with null and an error text, and
 * createFromFile then falls back to a placeholder skeleton built through the same reader.
 * Positions and sizes are multiplied by the reader's scale while they are read, so the stored data
 * is already scaled.
 */
#include "engine/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/error/en.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Largest size of a number taken from JSON, tested before the reader's scale is applied. The limit
// itself passes: 1000000 is accepted and 1000001 is refused, and the same holds below zero.
constexpr double kMaxMagnitude = 1e6;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// The first matrix holds the rotated axes, (cos, sin) times scaleX and (-sin, cos) times scaleY,
// plus the position. With rotation 90 and scales 2 and 1 that gives a = 0, b = 2, c = -1, d = 0,
// up to rounding. The second one only shifts by minus half the size. Width, height, x and y must
// carry the reader's scale by now, since nothing here applies it.
AffineTransform attachmentTransform(const SkeletonAttachmentData& a) {
    const float r = a.rotation * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    AffineTransform m;
    m.a = cs * a.scaleX;
    m.b = sn * a.scaleX;
    m.c = -sn * a.scaleY;
    m.d = cs * a.scaleY;
    m.tx = a.x;
    m.ty = a.y;
    AffineTransform centre;
    centre.tx = -a.width * 0.5f;
    centre.ty = -a.height * 0.5f;
    return m.concat(centre);
}

}  // namespace

// Parsing state of one read: the first error wins and stops the read.
class SkeletonJsonParser {
public:
    // The pointers are borrowed and not retained, so the data, the atlas and the list must outlive
    // the parser. readSkeletonData keeps to this by holding them during its own call. The atlas
    // and the list may be null; attachment() tests both.
    SkeletonJsonParser(SkeletonData* data, Atlas* atlas, float scale, std::vector<std::string>* missing)
        : mData(data), mAtlas(atlas), mScale(scale), mMissing(missing) {}

    // Returns false so that a reading method can end with `return fail(...)`. Later texts are
    // dropped, which keeps the error at the innermost place that found the fault.
    bool fail(const std::string& text) {
        if (mError.empty()) mError = text;
        return false;
    }
    const std::string& error() const { return mError; }

    // An optional number member: absent leaves `out` alone.
    bool number(const rapidjson::Value& obj, const char* key, float* out, const std::string& where) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return true;
        // The place is named only for a fault.
        if (quietNumber(it->value, out)) return true;
        // quietNumber has just refused this value and numberValue makes the same two tests, so
        // this call is there to produce the error text. The text for the place is put together
        // only now, which spares that work for each good number.
        return numberValue(it->value, out, where + " \"" + key + "\"");
    }
    // A number in range read into `out`; false (with `out` alone) otherwise.
    static bool quietNumber(const rapidjson::Value& v, float* out) {
        if (!v.IsNumber()) return false;
        const double d = v.GetDouble();
        // The test is made on the double, before narrowing: a value too large for a float must not
        // reach the cast.
        if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) return false;
        *out = static_cast<float>(d);
        return true;
    }
    // An absent member counts as success and leaves `out` alone, so the caller has to put the
    // default there first.
    static bool quietMember(const rapidjson::Value& obj, const char* key, float* out) {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() || quietNumber(it->value, out);
    }
    // Keep these tests the same as in quietNumber. The quiet version is tried first, and what it
    // refuses is decided here; a looser test here would let a refused value through without an
    // error.
    bool numberValue(const rapidjson::Value& v, float* out, const std::string& where) {
        if (!v.IsNumber()) return fail(where + " must be a number");
        const double d = v.GetDouble();
        if (!std::isfinite(d) || std::fabs(d) > kMaxMagnitude) return fail(where + " is out of range");
        *out = static_cast<float>(d);
        return true;
    }
    // `required` turns both a missing member and an empty text into faults. An optional member may
    // be absent, which leaves `out` alone, or empty, which stores the empty text. JSON null is not
    // a text and fails in both cases, so callers that allow null must test for it first.
    bool text(const rapidjson::Value& obj, const char* key, std::string* out, bool required, const std::string& where) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return required ? fail(where + " needs \"" + key + "\"") : true;
        if (!it->value.IsString()) return fail(where + " \"" + key + "\" must be a text");
        *out = it->value.GetString();
        if (required && out->empty()) return fail(where + " \"" + key + "\" must not be empty");
        return true;
    }
    // Takes exactly four numbers, with 0 and 1 themselves allowed. `out` is written after all four
    // have passed, so a fault in the last one does not leave a half-changed colour.
    bool colour(const rapidjson::Value& v, Color4F* out, const std::string& where) {
        if (!v.IsArray() || v.Size() != 4) return fail(where + " must be [r, g, b, a]");
        float c[4];
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!numberValue(v[i], &c[i], where)) return false;
            if (c[i] < 0.f || c[i] > 1.f) return fail(where + " components must lie in 0..1");
        }
        *out = Color4F(c[0], c[1], c[2], c[3]);
        return true;
    }

    bool bones(const rapidjson::Value& root) {
        auto it = root.FindMember("bones");
        if (it == root.MemberEnd() || !it->value.IsArray() || it->value.Empty())
            return fail("\"bones\" must be a non-empty array");
        // This is the same vector that findBone searches, so a bone can be found by the next entry
        // as soon as it is pushed. Its size also serves as the zero-based number of the entry in
        // error texts.
        auto& out = dataBones();
        for (const auto& b : it->value.GetArray()) {
            const std::string where = "bone " + std::to_string(out.size());
            if (!b.IsObject()) return fail(where + " must be an object");
            SkeletonBoneData bone;
            if (!text(b, "name", &bone.name, true, where)) return false;
            const std::string named = "bone \"" + bone.name + "\"";
            // Parents, slots and timelines refer to bones by name and findBone stops at the first
            // match, so a second bone of the same name could never be reached.
            if (mData->findBone(bone.name) >= 0) return fail(named + " is listed twice");
            std::string parent;
            if (!text(b, "parent", &parent, false, named)) return false;
            if (!parent.empty()) {
                // Only bones already stored can be found, so a parent must be listed before its
                // children. This gives each child a higher index than its parent and rules out
                // cycles; a bone that names itself as parent fails too, as it has not been pushed
                // yet. An empty parent text is treated like an absent one.
                bone.parent = mData->findBone(parent);
                if (bone.parent < 0) return fail(named + ": unknown parent bone \"" + parent + "\"");
            }
            if (!number(b, "x", &bone.x, named) || !number(b, "y", &bone.y, named) ||
                !number(b, "rotation", &bone.rotation, named) || !number(b, "scaleX", &bone.scaleX, named) ||
                !number(b, "scaleY", &bone.scaleY, named))
                return false;
            // Only lengths take the reader's scale; rotation and the scale factors do not depend
            // on the unit. With a reader scale of 0.5, x = 10 is stored as 5.
            bone.x *= mScale;
            bone.y *= mScale;
            out.push_back(bone);
        }
        return true;
    }

    bool slots(const rapidjson::Value& root) {
        // A shared empty array stands in for a missing "slots" member. Both sides of the choice
        // below are existing values, so the reference binds without a copy, which rapidjson values
        // do not allow.
        static const rapidjson::Value kNoSlots(rapidjson::kArrayType);
        auto it = root.FindMember("slots");
        const rapidjson::Value& list = it == root.MemberEnd() ? kNoSlots : it->value;
        if (!list.IsArray()) return fail("\"slots\" must be an array");
        auto& out = dataSlots();
        // Setup attachments are named in the slot entries, but the attachments themselves are read
        // further down, so the names wait here. Entry i belongs to out[i], which holds because the
        // two lists are pushed together and the slot list starts empty. Skipping one of the pushes
        // would give slots the wrong attachment.
        std::vector<std::string> setupNames;
        for (const auto& s : list.GetArray()) {
            const std::string where = "slot " + std::to_string(out.size());
            if (!s.IsObject()) return fail(where + " must be an object");
            SkeletonSlotData slot;
            if (!text(s, "name", &slot.name, true, where)) return false;
            const std::string named = "slot \"" + slot.name + "\"";
            std::string bone;
            if (!text(s, "bone", &bone, true, named)) return false;
            slot.bone = mData->findBone(bone);
            if (slot.bone < 0) return fail(named + ": unknown bone \"" + bone + "\"");
            if (auto c = s.FindMember("color"); c != s.MemberEnd() && !colour(c->value, &slot.color, named + " \"color\""))
                return false;
            std::string setup;
            // Null means that the slot has no setup attachment. It is filtered out here because
            // text() would refuse it as not being a text.
            if (auto a = s.FindMember("attachment"); a != s.MemberEnd() && !a->value.IsNull()) {
                if (!text(s, "attachment", &setup, false, named)) return false;
            }
            setupNames.push_back(setup);
            out.push_back(slot);
        }
        // Attachments belong to slots by name; the first slot of a name gets
        // them (names rarely repeat, and lookups find the first anyway).
        if (auto a = root.FindMember("attachments"); a != root.MemberEnd()) {
            if (!a->value.IsObject()) return fail("\"attachments\" must be an object of slot name: attachments");
            for (auto sit = a->value.MemberBegin(); sit != a->value.MemberEnd(); ++sit) {
                const std::string slotName = sit->name.GetString();
                const int index = mData->findSlot(slotName);
                if (index < 0) return fail("attachments of unknown slot \"" + slotName + "\"");
                if (!sit->value.IsObject()) return fail("attachments of slot \"" + slotName + "\" must be an object");
                for (auto ait = sit->value.MemberBegin(); ait != sit->value.MemberEnd(); ++ait) {
                    // Attachments are appended in document order, and that position is the index
                    // that setup attachments and attachment timelines store.
                    if (!attachment(out[index], ait->name.GetString(), ait->value)) return false;
                }
            }
        }
        // Runs after all attachments are in, since findAttachment can only find stored ones. A
        // slot without a setup name keeps the default index, while a name that its slot does not
        // have is a fault.
        for (size_t i = 0; i < out.size(); ++i) {
            if (setupNames[i].empty()) continue;
            out[i].setupAttachment = out[i].findAttachment(setupNames[i]);
            if (out[i].setupAttachment < 0)
                return fail("slot \"" + out[i].name + "\": unknown attachment \"" + setupNames[i] + "\"");
        }
        return true;
    }

    bool attachment(SkeletonSlotData& slot, const std::string& name, const rapidjson::Value& v) {
        const std::string where = "attachment \"" + name + "\" of slot \"" + slot.name + "\"";
        if (name.empty()) return fail("an attachment of slot \"" + slot.name + "\" has an empty name");
        if (!v.IsObject()) return fail(where + " must be an object");
        if (slot.findAttachment(name) >= 0) return fail(where + " is listed twice");
        SkeletonAttachmentData a;
        a.name = name;
        // The region defaults to the attachment's own name and "region" overrides it. An explicit
        // empty text gets past text(), which is told that the member is optional, so it is refused
        // separately below.
        a.region = name;
        if (!text(v, "region", &a.region, false, where)) return false;
        if (a.region.empty()) return fail(where + " \"region\" must not be empty");
        // "scale" sets both axes before "scaleX" and "scaleY" are read, so these replace it and do
        // not multiply with it. With scale 2 and scaleY 3 the result is 2 and 3, not 2 and 6.
        float uniform = 1.f;
        if (!number(v, "scale", &uniform, where)) return false;
        a.scaleX = a.scaleY = uniform;
        if (!number(v, "x", &a.x, where) || !number(v, "y", &a.y, where) ||
            !number(v, "rotation", &a.rotation, where) || !number(v, "scaleX", &a.scaleX, where) ||
            !number(v, "scaleY", &a.scaleY, where))
            return false;
        // number() takes an absent member as success, so the presence of the size has to be tested
        // on its own.
        if (!v.HasMember("width") || !v.HasMember("height")) return fail(where + " needs \"width\" and \"height\"");
        if (!number(v, "width", &a.width, where) || !number(v, "height", &a.height, where)) return false;
        if (!(a.width > 0.f) || !(a.height > 0.f)) return fail(where + " needs a width and height above 0");
        // The scaling must come before attachmentTransform, which takes the position and half the
        // size from these fields. At a reader scale of 0.5 a width of 360 becomes 180, and the
        // shift is -90.
        a.x *= mScale;
        a.y *= mScale;
        a.width *= mScale;
        a.height *= mScale;
        // A region that the atlas lacks is not a fault: the pointer stays null and the name is
        // noted for the log line in readSkeletonData. The name is noted once per attachment, so
        // two attachments sharing a missing region count as two.
        a.atlasRegion = mAtlas ? mAtlas->findRegion(a.region) : nullptr;
        if (!a.atlasRegion && mMissing) mMissing->push_back(a.region);
        a.quadToBone = attachmentTransform(a);
        slot.attachments.push_back(a);
        return true;
    }

    // A key without "time" is at 0, which passes only while the keys before it are at 0 as well;
    // after a key at 0.3 it fails as out of order. Equal times are allowed. The order matters
    // because the sample methods search the keys with a binary search.
    bool keyTime(const rapidjson::Value& key, float previous, float* time, const std::string& where) {
        *time = 0.f;
        if (!number(key, "time", time, where)) return false;
        if (*time < 0.f) return fail(where + " has a negative time");
        if (*time < previous) return fail(where + " comes before the key above it (keys must be in time order)");
        return true;
    }

    // The curve belongs to the key that starts a segment and governs the way to the next key. An
    // absent or empty text means linear.
    bool curve(const rapidjson::Value& key, SkeletonCurve* out, const std::string& where) {
        std::string c;
        if (!text(key, "curve", &c, false, where)) return false;
        if (c.empty() || c == "linear") *out = SkeletonCurve::Linear;
        else if (c == "stepped") *out = SkeletonCurve::Stepped;
        else return fail(where + ": unknown curve \"" + c + "\" (linear or stepped)");
        return true;
    }

    // A key of a bone timeline read as `timeline` reads it, for a key without
    // any fault; false for anything else (which `timeline` then reads again,
    // naming the fault). Colour keys are always left to `timeline`.
    bool quietKey(const rapidjson::Value& k, SkeletonTimelineType type, float previous, SkeletonKeyframe* key) const {
        // Makes no error texts, so a key accepted here costs no string building. On false, `key`
        // may be partly filled; the caller drops it and reads the entry again into a fresh one.
        if (!k.IsObject() || type == SkeletonTimelineType::Color) return false;
        key->time = 0.f;
        if (!quietMember(k, "time", &key->time) || key->time < 0.f || key->time < previous) return false;
        if (auto c = k.FindMember("curve"); c != k.MemberEnd()) {
            if (!c->value.IsString()) return false;
            const std::string_view name(c->value.GetString(), c->value.GetStringLength());
            if (name.empty() || name == "linear") key->curve = SkeletonCurve::Linear;
            else if (name == "stepped") key->curve = SkeletonCurve::Stepped;
            else return false;
        }
        switch (type) {
            case SkeletonTimelineType::Rotate:
                return quietMember(k, "value", &key->values[0]);
            case SkeletonTimelineType::Translate:
                if (!quietMember(k, "x", &key->values[0]) || !quietMember(k, "y", &key->values[1])) return false;
                // Must match the Translate case in `timeline`, scaling included. Otherwise a key's
                // value would depend on which of the two paths read it.
                key->values[0] *= mScale;
                key->values[1] *= mScale;
                return true;
            case SkeletonTimelineType::Scale:
                // Scale values are factors, so an axis that is not given stays at 1 and not at 0.
                key->values[0] = key->values[1] = 1.f;
                return quietMember(k, "x", &key->values[0]) && quietMember(k, "y", &key->values[1]);
            case SkeletonTimelineType::Color:
                return false;
        }
        return false;
    }

    // Appends the keys in document order. `previous` is updated on the quiet path and on the full
    // one, so the time order is checked across both. The target and type must be set beforehand,
    // since the type decides which members are read.
    bool timeline(const rapidjson::Value& keys, SkeletonTimeline* tl, const std::string& where) {
        if (!keys.IsArray()) return fail(where + " must be an array of keys");
        float previous = 0.f;
        for (const auto& k : keys.GetArray()) {
            if (SkeletonKeyframe quiet; quietKey(k, tl->type, previous, &quiet)) {
                previous = quiet.time;
                tl->keys.push_back(quiet);
                continue;
            }
            const std::string at = where + " key " + std::to_string(tl->keys.size());
            if (!k.IsObject()) return fail(at + " must be an object");
            SkeletonKeyframe key;
            if (!keyTime(k, previous, &key.time, at) || !curve(k, &key.curve, at)) return false;
            previous = key.time;
            switch (tl->type) {
                case SkeletonTimelineType::Rotate:
                    if (!number(k, "value", &key.values[0], at)) return false;
                    break;
                case SkeletonTimelineType::Translate:
                    if (!number(k, "x", &key.values[0], at) || !number(k, "y", &key.values[1], at)) return false;
                    key.values[0] *= mScale;
                    key.values[1] *= mScale;
                    break;
                case SkeletonTimelineType::Scale:
                    key.values[0] = key.values[1] = 1.f;
                    if (!number(k, "x", &key.values[0], at) || !number(k, "y", &key.values[1], at)) return false;
                    break;
                case SkeletonTimelineType::Color: {
                    Color4F c;
                    auto it = k.FindMember("color");
                    if (it == k.MemberEnd()) return fail(at + " needs \"color\"");
                    // Unlike the other kinds, a colour key has no default: the member must be
                    // there. The four components fill values[0] to values[3], in step with the
                    // count of 4 that valueCount gives for this type.
                    if (!colour(it->value, &c, at + " \"color\"")) return false;
                    key.values[0] = c.r;
                    key.values[1] = c.g;
                    key.values[2] = c.b;
                    key.values[3] = c.a;
                    break;
                }
            }
            tl->keys.push_back(key);
        }
        return true;
    }

    // Reads the bone and slot timelines of one animation and then derives its duration and
    // slotsTimeless flag. Bones and slots must be complete by now, as names that cannot be found
    // among them are faults.
    bool animation(const std::string& name, const rapidjson::Value& v, SkeletonAnimationData* anim) {
        const std::string where = "animation \"" + name + "\"";
        if (!v.IsObject()) return fail(where + " must be an object");
        anim->name = name;
        if (auto b = v.FindMember("bones"); b != v.MemberEnd()) {
            if (!b->value.IsObject()) return fail(where + " \"bones\" must be an object");
            for (auto it = b->value.MemberBegin(); it != b->value.MemberEnd(); ++it) {
                const std::string bone = it->name.GetString();
                const int index = mData->findBone(bone);
                if (index < 0) return fail(where + ": unknown bone \"" + bone + "\"");
                if (!it->value.IsObject()) return fail(where + " bone \"" + bone + "\" must be an object");
                static const std::pair<const char*, SkeletonTimelineType> kinds[] = {
                    {"rotate", SkeletonTimelineType::Rotate},
                    {"translate", SkeletonTimelineType::Translate},
                    {"scale", SkeletonTimelineType::Scale}};
                for (auto tit = it->value.MemberBegin(); tit != it->value.MemberEnd(); ++tit) {
                    const std::string kind = tit->name.GetString();
                    auto found = std::find_if(std::begin(kinds), std::end(kinds),
                                              [&](const auto& k) { return kind == k.first; });
                    if (found == std::end(kinds))
                        return fail(where + " bone \"" + bone + "\": unknown timeline \"" + kind + "\"");
                    SkeletonTimeline tl;
                    tl.type = found->second;
                    tl.target = index;
                    if (!timeline(tit->value, &tl, where + " bone \"" + bone + "\" " + kind)) return false;
                    // A timeline without keys is dropped. The duration below relies on this, since
                    // it calls keys.back() on each stored timeline.
                    if (!tl.keys.empty()) anim->timelines.push_back(std::move(tl));
                }
            }
        }
        if (auto s = v.FindMember("slots"); s != v.MemberEnd()) {
            if (!s->value.IsObject()) return fail(where + " \"slots\" must be an object");
            for (auto it = s->value.MemberBegin(); it != s->value.MemberEnd(); ++it) {
                const std::string slot = it->name.GetString();
                const int index = mData->findSlot(slot);
                if (index < 0) return fail(where + ": unknown slot \"" + slot + "\"");
                if (!it->value.IsObject()) return fail(where + " slot \"" + slot + "\" must be an object");
                for (auto tit = it->value.MemberBegin(); tit != it->value.MemberEnd(); ++tit) {
                    const std::string kind = tit->name.GetString();
                    const std::string at = where + " slot \"" + slot + "\" " + kind;
                    if (kind == "color") {
                        SkeletonTimeline tl;
                        tl.type = SkeletonTimelineType::Color;
                        tl.target = index;
                        if (!timeline(tit->value, &tl, at)) return false;
                        if (!tl.keys.empty()) anim->timelines.push_back(std::move(tl));
                    } else if (kind == "attachment") {
                        SkeletonAttachmentTimeline tl;
                        tl.slot = index;
                        // The slot is passed along because attachment names are looked up within
                        // that slot alone; the stored index means nothing for another one.
                        if (!attachmentTimeline(tit->value, mData->getSlots()[index], &tl, at)) return false;
                        if (!tl.keys.empty()) anim->attachmentTimelines.push_back(std::move(tl));
                    } else {
                        return fail(where + " slot \"" + slot + "\": unknown timeline \"" + kind + "\"");
                    }
                }
            }
        }
        // The duration is the latest last key of all timelines. It suffices to look at the last
        // keys because times never go down within a timeline. An animation without timelines, or
        // with keys at 0 only, gets 0.
        float duration = 0.f;
        for (const auto& tl : anim->timelines) duration = std::max(duration, tl.keys.back().time);
        for (const auto& tl : anim->attachmentTimelines) duration = std::max(duration, tl.keys.back().time);
        anim->duration = duration;
        // Stays true when no colour or attachment timeline has more than one key. A single key
        // gives the same result at any time, in both sample methods, so the slots then do not
        // depend on time. Bone timelines do not count here.
        anim->slotsTimeless = true;
        for (const auto& tl : anim->timelines)
            if (tl.type == SkeletonTimelineType::Color && tl.keys.size() > 1) anim->slotsTimeless = false;
        for (const auto& tl : anim->attachmentTimelines)
            if (tl.keys.size() > 1) anim->slotsTimeless = false;
        return true;
    }

    bool attachmentTimeline(const rapidjson::Value& keys, const SkeletonSlotData& slot, SkeletonAttachmentTimeline* tl,
                            const std::string& where) {
        if (!keys.IsArray()) return fail(where + " must be an array of keys");
        float previous = 0.f;
        for (const auto& k : keys.GetArray()) {
            const std::string at = where + " key " + std::to_string(tl->keys.size());
            if (!k.IsObject()) return fail(at + " must be an object");
            SkeletonAttachmentKey key;
            if (!keyTime(k, previous, &key.time, at)) return false;
            previous = key.time;
            auto it = k.FindMember("name");
            // "name" is required even when nothing is to be shown, which null or an empty text
            // expresses. The empty text stores -1, the value findAttachment gives for "none"; null
            // leaves the key's default.
            if (it == k.MemberEnd()) return fail(at + " needs \"name\" (an attachment name or null)");
            if (!it->value.IsNull()) {
                if (!it->value.IsString()) return fail(at + " \"name\" must be a text or null");
                const std::string name = it->value.GetString();
                key.attachment = name.empty() ? -1 : slot.findAttachment(name);
                if (!name.empty() && key.attachment < 0) return fail(at + ": unknown attachment \"" + name + "\"");
            }
            tl->keys.push_back(key);
        }
        return true;
    }

    bool animations(const rapidjson::Value& root) {
        auto it = root.FindMember("animations");
        // A skeleton without animations is valid and gets an empty set.
        if (it == root.MemberEnd()) return true;
        if (!it->value.IsObject()) return fail("\"animations\" must be an object of name: animation");
        for (auto ait = it->value.MemberBegin(); ait != it->value.MemberEnd(); ++ait) {
            const std::string name = ait->name.GetString();
            if (name.empty()) return fail("an animation has an empty name");
            // rapidjson keeps repeated member names of an object, so the same name can come up
            // twice here. Without this test the index would lead to the later animation and the
            // earlier one would stay in the list unreachable by name.
            if (mData->findAnimation(name)) return fail("animation \"" + name + "\" is listed twice");
            SkeletonAnimationData anim;
            if (!animation(name, ait->value, &anim)) return false;
            addAnimation(std::move(anim));
        }
        return true;
    }

    std::vector<SkeletonBoneData>& dataBones() { return mData->mBones; }
    std::vector<SkeletonSlotData>& dataSlots() { return mData->mSlots; }
    // The position is taken before the push, when the list size equals the index the animation is
    // about to get, and the name is read before the move empties it. The map holds positions and
    // not pointers, so the list may grow.
    void addAnimation(SkeletonAnimationData&& anim) {
        SkeletonAnimationSet& set = *mData->mAnimations;
        set.index[anim.name] = set.list.size();
        set.list.push_back(std::move(anim));
    }

private:
    SkeletonData* mData;
    Atlas* mAtlas;
    float mScale;
    std::vector<std::string>* mMissing;
    std::string mError;
};

// --- timelines ----------------------------------------------------------

int SkeletonSlotData::findAttachment(const std::string& attachmentName) const {
    // The index is the one stored in setupAttachment and in attachment keys, so the order of the
    // list must not change once those are set.
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == attachmentName) return static_cast<int>(i);
    return -1;
}

// Says how many entries of a key's values are in use. sample() copies or blends that many, so this
// must agree with what the parser fills in for each type.
int SkeletonTimeline::valueCount() const {
    switch (type) {
        case SkeletonTimelineType::Rotate: return 1;
        case SkeletonTimelineType::Translate:
        case SkeletonTimelineType::Scale: return 2;
        case SkeletonTimelineType::Color: return 4;
    }
    return 1;
}

// `out` needs room for valueCount() floats and is left alone when there are no keys. Times before
// the first key or after the last get that key's values. In between, keys at 0, 0.3 and 0.6 with y
// 0, 8 and 0 give at time 0.15 an alpha of 0.5 and so y = 4.
void SkeletonTimeline::sample(float time, float* out) const {
    const int n = valueCount();
    if (keys.empty()) return;
    if (time <= keys.front().time) {
        std::copy(keys.front().values, keys.front().values + n, out);
        return;
    }
    if (time >= keys.back().time) {
        std::copy(keys.back().values, keys.back().values + n, out);
        return;
    }
    // First key after `time`; the one before it starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const SkeletonKeyframe& k) { return t < k.time; });
    // The two early returns leave only times strictly between the first and the last key, so both
    // neighbours exist. The search also gives k0.time <= time < k1.time, so the division below
    // cannot be by zero, even where keys share a time; such a pair makes a jump.
    const SkeletonKeyframe& k0 = *(next - 1);
    const SkeletonKeyframe& k1 = *next;
    if (k0.curve == SkeletonCurve::Stepped) {
        std::copy(k0.values, k0.values + n, out);
        return;
    }
    const float alpha = (time - k0.time) / (k1.time - k0.time);
    // Values blend as plain numbers, angles included: from 350 to 10 degrees the halfway value is
    // 180, not 0.
    for (int i = 0; i < n; ++i) out[i] = k0.values[i] + (k1.values[i] - k0.values[i]) * alpha;
}

// Attachments switch without blending: a key holds from its own time until the next one. With keys
// at 0.2 and 0.5, time 0.4 gives the first and 0.5 the second. A time before the first key also
// gives the first; -1 comes back without keys or when the key in force has no attachment.
int SkeletonAttachmentTimeline::sample(float time) const {
    if (keys.empty()) return -1;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const SkeletonAttachmentKey& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().attachment;
    return (next - 1)->attachment;
}

// --- data ---------------------------------------------------------------

SkeletonData::~SkeletonData() {
    // Gives back the reference taken for this object in readSkeletonData, or in the bare fallback
    // of createPlaceholder. The pointer can still be null if neither has set it.
    if (mAtlas) mAtlas->release();
}

// createPlaceholder makes one animation per name, so the names must be distinct and not empty.
// Otherwise the reader would refuse the placeholder document and the bare one-bone fallback would
// be used.
const std::vector<std::string>& SkeletonData::standardAnimationNames() {
    static const std::vector<std::string> names = {
        "back",      "front",      "left",       "right",     "idleback",    "idlefront",   "idleleft",
        "idleright", "die",        "idle",       "taunt",     "taunt1",      "taunt2",      "taunt3",
        "taunt4",    "taunt5",     "taunt6",     "taunt7",    "taunt8",      "taunt9",      "taunt10",
        "taunt11",   "attack",     "takedamage", "riseup2",   "kickleft",    "kickright",   "kickback",
        "kickfront", "victory",    "lose",       "dash",      "forwardroll", "zombieback",  "zombiefront",
        "zombieleft", "zombieright", "leverpull"};
    return names;
}

// Also called while the bones are still being read, when it sees just those stored so far; the
// rule that parents come first rests on that. Returns -1 for an unknown name.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < mBones.size(); ++i)
        if (mBones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < mSlots.size(); ++i)
        if (mSlots[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the list of the animation set, which several skeletons may share through
// an animation donor, so it must not be used to change anything. Null means that the name is
// unknown.
const SkeletonAnimationData* SkeletonData::findAnimation(const std::string& name) const {
    auto it = mAnimations->index.find(name);
    return it == mAnimations->index.end() ? nullptr : &mAnimations->list[it->second];
}

// True the first time a name is passed and false from then on, because the set's insert reports
// whether the name was new. A caller can use this to report each missing animation once.
bool SkeletonData::firstMissingAnimationReport(const std::string& name) const {
    return mReportedMissing.insert(name).second;
}

SkeletonData* SkeletonData::createPlaceholder(Atlas* atlas, float scale) {
    // Built through the reader so the placeholder obeys the same rules as
    // any authored file.
    rapidjson::Document doc;
    doc.SetObject();
    auto& al = doc.GetAllocator();
    doc.AddMember("name", "placeholder", al);
    rapidjson::Value bones(rapidjson::kArrayType);
    rapidjson::Value root(rapidjson::kObjectType);
    root.AddMember("name", "root", al);
    // rapidjson moves a value into its parent and leaves null behind, so each piece must be
    // complete before it is added and cannot be used afterwards.
    bones.PushBack(root, al);
    doc.AddMember("bones", bones, al);
    rapidjson::Value slots(rapidjson::kArrayType);
    rapidjson::Value slot(rapidjson::kObjectType);
    slot.AddMember("name", "body", al);
    slot.AddMember("bone", "root", al);
    slot.AddMember("attachment", "placeholder", al);
    slots.PushBack(slot, al);
    doc.AddMember("slots", slots, al);
    rapidjson::Value box(rapidjson::kObjectType);
    // y is half the height, so without rotation the shift by minus half the height in
    // attachmentTransform cancels it: 230 - 230 = 0. The box thus starts at the bone's own height.
    // Both numbers take the same scale, so this holds at other scales as well.
    box.AddMember("y", 230, al);
    box.AddMember("width", 360, al);
    box.AddMember("height", 460, al);
    rapidjson::Value bodyAttachments(rapidjson::kObjectType);
    bodyAttachments.AddMember("placeholder", box, al);
    rapidjson::Value attachments(rapidjson::kObjectType);
    attachments.AddMember("body", bodyAttachments, al);
    doc.AddMember("attachments", attachments, al);
    rapidjson::Value animations(rapidjson::kObjectType);
    for (const auto& name : standardAnimationNames()) {
        rapidjson::Value keys(rapidjson::kArrayType);
        // The root bone moves up by 8 and back within 0.6, which becomes the duration. The first
        // and last keys have the same values, so a repeated animation does not jump.
        const float times[3] = {0.f, 0.3f, 0.6f};
        const int ys[3] = {0, 8, 0};
        for (int i = 0; i < 3; ++i) {
            rapidjson::Value key(rapidjson::kObjectType);
            key.AddMember("time", times[i], al);
            key.AddMember("x", 0, al);
            key.AddMember("y", ys[i], al);
            keys.PushBack(key, al);
        }
        rapidjson::Value translate(rapidjson::kObjectType);
        translate.AddMember("translate", keys, al);
        rapidjson::Value bonesTl(rapidjson::kObjectType);
        bonesTl.AddMember("root", translate, al);
        rapidjson::Value anim(rapidjson::kObjectType);
        anim.AddMember("bones", bonesTl, al);
        // The name is copied into the document's allocator because it comes from a std::string;
        // the literals used as keys elsewhere are only referred to.
        animations.AddMember(rapidjson::Value(name.c_str(), al), anim, al);
    }
    doc.AddMember("animations", animations, al);

    SkeletonReader reader(atlas);
    reader.setScale(scale);
    SkeletonData* data = reader.readSkeletonData(doc, "placeholder");
    // A scale that is not above 0 ends up here as well, since readSkeletonData refuses it. The
    // result is then a single bone without slots or animations.
    if (!data) {
        // Cannot happen with the document above; keep a bare skeleton anyway.
        log("SkeletonData: placeholder skeleton failed: %s", reader.getError().c_str());
        data = make<SkeletonData>();
        data->mName = "placeholder";
        data->mBones.push_back(SkeletonBoneData{"root"});
        data->mAtlas = atlas ? atlas : Atlas::createEmpty("placeholder.atlas");
        // This object was not filled by the reader, so the reference that the destructor releases
        // has to be taken by hand.
        data->mAtlas->retain();
    }
    // Set after either path, because the reader treats the placeholder document like any other and
    // does not mark it.
    data->mPlaceholder = true;
    return data;
}

// The two files fail independently. A bad atlas is replaced by an empty one under the same file
// name and the skeleton is still read; a bad skeleton is replaced by the placeholder, which keeps
// whichever atlas was obtained.
SkeletonData* SkeletonData::createFromFile(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
    std::string atlasError;
    Atlas* atlas = Atlas::createFromFile(atlasFile, &atlasError);
    if (!atlas) {
        log("SkeletonData: %s; its regions draw as placeholder boxes", atlasError.c_str());
        atlas = Atlas::createEmpty(atlasFile);
    }
    SkeletonReader reader(atlas);
    reader.setScale(scale);
    if (SkeletonData* data = reader.readSkeletonDataFile(skeletonFile)) return data;
    log("SkeletonData: %s; using the placeholder skeleton", reader.getError().c_str());
    return createPlaceholder(atlas, scale);
}

// --- reader -------------------------------------------------------------

// Whether animations read for `donor` fit `data`: the same scale and the
// same bones, slots and attachments in the same order (animations refer to
// them by index).
bool SkeletonReader::sameRig(const SkeletonData& donor, const SkeletonData& data) {
    // The scale must match because translate keys were multiplied by it when they were read.
    // Beyond that only names, their order and their counts are compared: bone positions, parents
    // and attachment sizes may differ, since animations do not refer to them.
    if (donor.mScale != data.mScale || donor.mBones.size() != data.mBones.size() ||
        donor.mSlots.size() != data.mSlots.size())
        return false;
    for (size_t i = 0; i < donor.mBones.size(); ++i)
        if (donor.mBones[i].name != data.mBones[i].name) return false;
    for (size_t i = 0; i < donor.mSlots.size(); ++i) {
        const SkeletonSlotData& a = donor.mSlots[i];
        const SkeletonSlotData& b = data.mSlots[i];
        if (a.name != b.name || a.attachments.size() != b.attachments.size()) return false;
        for (size_t j = 0; j < a.attachments.size(); ++j)
            if (a.attachments[j].name != b.attachments[j].name) return false;
    }
    return true;
}

// A null atlas is replaced by an empty one, so the other methods use mAtlas without testing it.
// The retain here is matched by the release in the destructor.
SkeletonReader::SkeletonReader(Atlas* atlas) : mAtlas(atlas ? atlas : Atlas::createEmpty("placeholder.atlas")) {
    mAtlas->retain();
}

SkeletonReader::~SkeletonReader() { mAtlas->release(); }

// Clears the results of the last read first, so one reader can be used for several skeletons. On a
// fault it returns null, with the reason in mError.
SkeletonData* SkeletonReader::readSkeletonData(const rapidjson::Value& root, const std::string& name) {
    mError.clear();
    mMissingRegions.clear();
    const std::string label = name.empty() ? std::string("skeleton") : "skeleton \"" + name + "\"";
    if (!root.IsObject()) {
        mError = label + ": not a JSON object";
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused along with 0 and negative scales;
    // infinity needs the separate test.
    if (!(mScale > 0.f) || !std::isfinite(mScale)) {
        mError = label + ": the scale must be above 0";
        return nullptr;
    }
    RefPtr<SkeletonData> data(make<SkeletonData>());
    data->mScale = mScale;
    data->mAtlas = mAtlas;
    // A reference for the data itself, apart from the reader's own, so the skeleton can outlive
    // the reader. The destructor of SkeletonData releases it, also when a fault below discards the
    // half-read data.
    mAtlas->retain();
    SkeletonJsonParser p(data.get(), mAtlas, mScale, &mMissingRegions);
    // The name passed in is the default and a "name" in the document replaces it. Error texts keep
    // using the label made from the name passed in.
    std::string docName = name;
    if (!p.text(root, "name", &docName, false, label)) {
        mError = label + ": " + p.error();
        return nullptr;
    }
    data->mName = docName;
    if (!p.bones(root) || !p.slots(root)) {
        mError = label + ": " + p.error();
        return nullptr;
    }
    // The comparison needs the bones and slots just read, so it cannot be moved further up. When
    // the rigs match, the donor's animation set is shared and the "animations" member of this
    // document is not looked at, so neither differences nor faults in it are noticed.
    if (mAnimationDonor && sameRig(*mAnimationDonor, *data)) {
        data->mAnimations = mAnimationDonor->mAnimations;
    } else if (!p.animations(root)) {
        mError = label + ": " + p.error();
        return nullptr;
    }
    // An atlas without regions would lack every one of them, so nothing is logged for it;
    // createFromFile has already reported an atlas that could not be loaded.
    if (!mMissingRegions.empty() && mAtlas->getRegionCount() > 0)
        log("SkeletonReader: %s: %zu attachment region(s) not in atlas \"%s\" (first \"%s\"); drawn as boxes",
            label.c_str(), mMissingRegions.size(), mAtlas->getFile().c_str(), mMissingRegions.front().c_str());
    // The RefPtr's reference goes away with it; the autorelease one remains.
    return data.get();
}

// A parse error returns before readSkeletonData can clear the old results, so the missing regions
// are cleared here. The document can go at the end of the call because the skeleton keeps its own
// copies of the texts.
SkeletonData* SkeletonReader::readSkeletonDataFromString(const std::string& text, const std::string& name) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        mError = (name.empty() ? std::string("skeleton") : "skeleton \"" + name + "\"") + ": malformed JSON at offset " +
                 std::to_string(doc.GetErrorOffset()) + ": " + rapidjson::GetParseError_En(doc.GetParseError());
        mMissingRegions.clear();
        return nullptr;
    }
    return readSkeletonData(doc, name);
}

// The path is passed on as the skeleton's name, so it labels later errors and stays the name when
// the document gives none.
SkeletonData* SkeletonReader::readSkeletonDataFile(const std::string& skeletonFile) {
    auto text = FileUtils::getInstance()->getStringFromFile(skeletonFile);
    if (!text) {
        mError = "skeleton file \"" + skeletonFile + "\" not found";
        mMissingRegions.clear();
        return nullptr;
    }
    return readSkeletonDataFromString(*text, skeletonFile);
}

}  // namespace engine
