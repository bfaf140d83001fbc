#include "engine/SkeletonNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

float saneSeconds(float s) { return std::isfinite(s) && s > 0.f ? s : 0.f; }

uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.f));
}

const std::string kNoName;

}  // namespace

// --- bones and slots ------------------------------------------------------

void SkeletonBone::setToSetupPose() {
    mX = mData->x;
    mY = mData->y;
    mRotation = mData->rotation;
    mScaleX = mData->scaleX;
    mScaleY = mData->scaleY;
}

float SkeletonBone::getWorldRotation() const { return std::atan2(mWorld.b, mWorld.a) * kRadToDeg; }
float SkeletonBone::getWorldScaleX() const { return std::hypot(mWorld.a, mWorld.b); }
float SkeletonBone::getWorldScaleY() const { return std::hypot(mWorld.c, mWorld.d); }

void SkeletonSlot::setColor(const Color4F& c) {
    auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; };
    mColor = Color4F(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a));
}

void SkeletonSlot::setAlpha(float alpha) { mColor.a = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 1.f; }

const SkeletonAttachmentData* SkeletonSlot::getAttachment() const {
    return mAttachment >= 0 ? &mData->attachments[static_cast<size_t>(mAttachment)] : nullptr;
}

const std::string& SkeletonSlot::getAttachmentName() const {
    const SkeletonAttachmentData* a = getAttachment();
    return a ? a->name : kNoName;
}

bool SkeletonSlot::setAttachment(const std::string& name) {
    if (name.empty()) {
        mAttachment = -1;
        return true;
    }
    const int index = mData->findAttachment(name);
    if (index < 0) {
        log("SkeletonSlot \"%s\": no attachment \"%s\"; unchanged", mData->name.c_str(), name.c_str());
        return false;
    }
    mAttachment = index;
    return true;
}

void SkeletonSlot::setToSetupPose() {
    mColor = mData->color;
    mAttachment = mData->setupAttachment;
}

// --- node: set-up ---------------------------------------------------------

SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) { return make<SkeletonNode>(data); }

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                           float scale) {
    return make<SkeletonNode>(SkeletonData::createFromFile(skeletonFile, atlasFile, scale));
}

SkeletonNode::SkeletonNode(SkeletonData* data) {
    if (!data) {
        log("SkeletonNode: no skeleton data given; using the placeholder skeleton");
        data = SkeletonData::createPlaceholder();
    }
    mData = data;
    build();
}

SkeletonNode::~SkeletonNode() = default;

void SkeletonNode::build() {
    const auto& bones = mData->getBones();
    const auto& slots = mData->getSlots();
    mBones.assign(bones.size(), SkeletonBone());
    for (size_t i = 0; i < bones.size(); ++i) {
        mBones[i].mData = &bones[i];
        mBones[i].mParent = bones[i].parent >= 0 ? &mBones[static_cast<size_t>(bones[i].parent)] : nullptr;
        mBones[i].setToSetupPose();
    }
    mSlots.assign(slots.size(), SkeletonSlot());
    for (size_t i = 0; i < slots.size(); ++i) {
        mSlots[i].mData = &slots[i];
        mSlots[i].mBone = &mBones[static_cast<size_t>(slots[i].bone)];
        mSlots[i].setToSetupPose();
    }
    updateWorldTransform();
}

void SkeletonNode::setSkeletonData(SkeletonData* data) {
    if (!data) {
        log("SkeletonNode: no skeleton data given; using the placeholder skeleton");
        data = SkeletonData::createPlaceholder();
    }
    RefPtr<SkeletonData> keep(data);
    // Entries refer to the old data's animations: map them by name.
    auto remap = [&](std::optional<Entry>& e) {
        if (!e) return;
        e->animation = data->findAnimation(e->animation->name);
        if (!e->animation) e.reset();
    };
    for (auto& track : mTracks) {
        remap(track.current);
        remap(track.from);
        if (!track.from) track.mixDuration = track.mixTime = 0.f;
        std::deque<Entry> kept;
        for (auto& q : track.queue) {
            q.animation = data->findAnimation(q.animation->name);
            if (q.animation) kept.push_back(q);
        }
        track.queue = std::move(kept);
        if (!track.current && !track.queue.empty()) {
            track.current = track.queue.front();
            track.current->time = 0.f;
            track.queue.pop_front();
        }
    }
    mData = keep;
    build();
    applyPose();
    updateWorldTransform();
}

SkeletonBone* SkeletonNode::findBone(const std::string& name) {
    for (auto& b : mBones)
        if (b.getName() == name) return &b;
    return nullptr;
}

SkeletonSlot* SkeletonNode::findSlot(const std::string& name) {
    for (auto& s : mSlots)
        if (s.getName() == name) return &s;
    return nullptr;
}

void SkeletonNode::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void SkeletonNode::setBonesToSetupPose() {
    for (auto& b : mBones) b.setToSetupPose();
}

void SkeletonNode::setSlotsToSetupPose() {
    for (auto& s : mSlots) s.setToSetupPose();
}

void SkeletonNode::setFlipX(bool flip) {
    mFlipX = flip;
    updateWorldTransform();
}

void SkeletonNode::setFlipY(bool flip) {
    mFlipY = flip;
    updateWorldTransform();
}

void SkeletonNode::updateWorldTransform() {
    const float fx = mFlipX ? -1.f : 1.f, fy = mFlipY ? -1.f : 1.f;
    for (auto& bone : mBones) {
        // Compared bit for bit: the same bits give the same cosine and sine
        // (and -0 keeps its own sine).
        if (std::memcmp(&bone.mRotation, &bone.mTrigRotation, sizeof(float)) != 0) {
            const float r = bone.mRotation * kDegToRad;
            bone.mCos = std::cos(r);
            bone.mSin = std::sin(r);
            bone.mTrigRotation = bone.mRotation;
        }
        const float cs = bone.mCos, sn = bone.mSin;
        AffineTransform local;
        local.a = cs * bone.mScaleX;
        local.b = sn * bone.mScaleX;
        local.c = -sn * bone.mScaleY;
        local.d = cs * bone.mScaleY;
        local.tx = bone.mX;
        local.ty = bone.mY;
        if (bone.mParent) {
            bone.mWorld = bone.mParent->mWorld.concat(local);
        } else {
            AffineTransform flip;
            flip.a = fx;
            flip.d = fy;
            bone.mWorld = flip.concat(local);
        }
    }
}

Rect SkeletonNode::getSkeletonBounds() const {
    bool any = false;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    for (const auto& slot : mSlots) {
        const SkeletonAttachmentData* a = slot.getAttachment();
        if (!a) continue;
        const AffineTransform m = slot.mBone->mWorld.concat(a->quadToBone);
        const Rect r = m.applyRect(Rect(0.f, 0.f, a->width, a->height));
        if (!any) {
            minX = r.getMinX(), minY = r.getMinY(), maxX = r.getMaxX(), maxY = r.getMaxY();
            any = true;
        } else {
            minX = std::min(minX, r.getMinX());
            minY = std::min(minY, r.getMinY());
            maxX = std::max(maxX, r.getMaxX());
            maxY = std::max(maxY, r.getMaxY());
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- node: tracks ---------------------------------------------------------

bool SkeletonNode::validTrack(int track, const char* what) const {
    if (track >= 0 && track < kMaxTracks) return true;
    log("SkeletonNode::%s: track %d is out of range 0..%d; ignored", what, track, kMaxTracks - 1);
    return false;
}

const SkeletonAnimationData* SkeletonNode::lookUp(const std::string& name) {
    const SkeletonAnimationData* anim = mData->findAnimation(name);
    if (!anim && mData->firstMissingAnimationReport(name))
        log("SkeletonNode: skeleton \"%s\" has no animation \"%s\"; the current animation goes on",
            mData->getName().c_str(), name.c_str());
    return anim;
}

void SkeletonNode::startEntry(Track& track, int index, Entry entry) {
    mUsedTracks = std::max(mUsedTracks, index + 1);
    float mix = 0.f;
    if (track.current) {
        mix = getMix(track.current->animation->name, entry.animation->name);
        mEvents.push_back(Event{false, index, track.current->animation->name, 0});
    }
    if (mix > 0.f) {
        track.from = track.current;
        track.mixTime = 0.f;
        track.mixDuration = mix;
    } else {
        track.from.reset();
        track.mixTime = track.mixDuration = 0.f;
    }
    entry.time = 0.f;
    entry.completed = false;
    track.current = entry;
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    if (!validTrack(track, "setAnimation")) return false;
    const SkeletonAnimationData* anim = lookUp(name);
    if (!anim) return false;
    Track& t = mTracks[static_cast<size_t>(track)];
    t.queue.clear();
    Entry e;
    e.animation = anim;
    e.loop = loop;
    startEntry(t, track, e);
    return true;
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!validTrack(track, "addAnimation")) return false;
    const SkeletonAnimationData* anim = lookUp(name);
    if (!anim) return false;
    Track& t = mTracks[static_cast<size_t>(track)];
    Entry e;
    e.animation = anim;
    e.loop = loop;
    if (!t.current) {
        startEntry(t, track, e);
        return true;
    }
    const bool afterCurrent = t.queue.empty();
    const Entry& prev = afterCurrent ? *t.current : t.queue.back();
    if (std::isfinite(delay) && delay > 0.f) {
        e.startAt = delay;
    } else {
        const float d = prev.animation->duration;
        if (afterCurrent && prev.loop && d > 0.f)
            e.startAt = d * (std::floor(prev.time / d) + 1.f);  // end of the pass it is in
        else
            e.startAt = d;
    }
    t.queue.push_back(e);
    return true;
}

void SkeletonNode::clearTrack(int track) {
    if (!validTrack(track, "clearTrack")) return;
    Track& t = mTracks[static_cast<size_t>(track)];
    if (t.current) mEvents.push_back(Event{false, track, t.current->animation->name, 0});
    t.current.reset();
    t.from.reset();
    t.queue.clear();
    t.mixTime = t.mixDuration = 0.f;
}

void SkeletonNode::clearTracks() {
    for (int i = 0; i < kMaxTracks; ++i) clearTrack(i);
}

const std::string& SkeletonNode::getCurrentAnimationName(int track) const {
    if (track < 0 || track >= kMaxTracks) return kNoName;
    const auto& t = mTracks[static_cast<size_t>(track)];
    return t.current ? t.current->animation->name : kNoName;
}

float SkeletonNode::getTrackTime(int track) const {
    if (track < 0 || track >= kMaxTracks) return 0.f;
    const auto& t = mTracks[static_cast<size_t>(track)];
    return t.current ? t.current->time : 0.f;
}

bool SkeletonNode::isTrackLooping(int track) const {
    if (track < 0 || track >= kMaxTracks) return false;
    const auto& t = mTracks[static_cast<size_t>(track)];
    return t.current && t.current->loop;
}

size_t SkeletonNode::getQueuedCount(int track) const {
    if (track < 0 || track >= kMaxTracks) return 0;
    return mTracks[static_cast<size_t>(track)].queue.size();
}

bool SkeletonNode::isMixing(int track) const {
    if (track < 0 || track >= kMaxTracks) return false;
    return mTracks[static_cast<size_t>(track)].from.has_value();
}

void SkeletonNode::setMix(const std::string& from, const std::string& to, float seconds) {
    mMixes[{from, to}] = saneSeconds(seconds);
}

float SkeletonNode::getMix(const std::string& from, const std::string& to) const {
    auto it = mMixes.find({from, to});
    return it == mMixes.end() ? mDefaultMix : it->second;
}

void SkeletonNode::setDefaultMix(float seconds) { mDefaultMix = saneSeconds(seconds); }

void SkeletonNode::setTimeScale(float scale) { mTimeScale = saneSeconds(scale); }

void SkeletonNode::setCompleteListener(int track, CompleteListener listener) {
    if (validTrack(track, "setCompleteListener")) mTracks[static_cast<size_t>(track)].onComplete = std::move(listener);
}

void SkeletonNode::setEndListener(int track, EndListener listener) {
    if (validTrack(track, "setEndListener")) mTracks[static_cast<size_t>(track)].onEnd = std::move(listener);
}

// --- node: stepping -------------------------------------------------------

void SkeletonNode::update(float dt) { updateAnimation(dt); }

void SkeletonNode::updateAnimation(float dt) {
    const float d = saneSeconds(dt) * mTimeScale;
    for (int i = 0; i < mUsedTracks; ++i) advanceTrack(i, d);
    applyPose();
    updateWorldTransform();
    fireEvents();
}

void SkeletonNode::countCompletions(int track, Entry& entry, float from, float to, int* budget) {
    const float d = entry.animation->duration;
    if (!entry.loop || !(d > 0.f)) {
        if (!entry.completed && to >= d) {
            entry.completed = true;
            if (*budget > 0) {
                --*budget;
                mEvents.push_back(Event{true, track, entry.animation->name, 1});
            }
        }
        return;
    }
    const double passesBefore = std::floor(static_cast<double>(from) / d);
    const double passesAfter = std::floor(static_cast<double>(to) / d);
    for (double n = passesBefore + 1.0; n <= passesAfter && *budget > 0; n += 1.0) {
        --*budget;
        mEvents.push_back(Event{true, track, entry.animation->name, static_cast<int>(std::min(n, 2.0e9))});
    }
}

void SkeletonNode::advanceTrack(int index, float dt) {
    Track& t = mTracks[static_cast<size_t>(index)];
    if (!t.current) return;
    int budget = kMaxCompletionsPerStep;
    float remaining = dt;
    // Each turn either ends the step or hands over to the next queued entry,
    // so the loop runs at most queue size + 1 times.
    for (;;) {
        Entry& cur = *t.current;
        float segment = remaining;
        bool handOver = false;
        if (!t.queue.empty()) {
            const float untilStart = std::max(0.f, t.queue.front().startAt - cur.time);
            if (untilStart <= remaining) {
                segment = untilStart;
                handOver = true;
            }
        }
        if (t.from) {
            t.from->time += segment;
            t.mixTime += segment;
            if (t.mixTime >= t.mixDuration) {
                t.from.reset();
                t.mixTime = t.mixDuration = 0.f;
            }
        }
        countCompletions(index, cur, cur.time, cur.time + segment, &budget);
        cur.time += segment;
        remaining -= segment;
        if (!handOver) break;
        Entry next = t.queue.front();
        t.queue.pop_front();
        startEntry(t, index, next);
    }
}

void SkeletonNode::applyAnimation(const Entry& entry) {
    const SkeletonAnimationData& anim = *entry.animation;
    float time = entry.time;
    if (entry.loop && anim.duration > 0.f) time = std::fmod(time, anim.duration);
    else time = std::min(time, anim.duration);
    float v[4];
    for (const auto& tl : anim.timelines) {
        tl.sample(time, v);
        if (tl.type == SkeletonTimelineType::Color) {
            mSlots[static_cast<size_t>(tl.target)].mColor = Color4F(v[0], v[1], v[2], v[3]);
            continue;
        }
        SkeletonBone& bone = mBones[static_cast<size_t>(tl.target)];
        const SkeletonBoneData& setup = *bone.mData;
        switch (tl.type) {
            case SkeletonTimelineType::Rotate: bone.mRotation = setup.rotation + v[0]; break;
            case SkeletonTimelineType::Translate:
                bone.mX = setup.x + v[0];
                bone.mY = setup.y + v[1];
                break;
            case SkeletonTimelineType::Scale:
                bone.mScaleX = setup.scaleX * v[0];
                bone.mScaleY = setup.scaleY * v[1];
                break;
            case SkeletonTimelineType::Color: break;
        }
    }
    for (const auto& tl : anim.attachmentTimelines) mSlots[static_cast<size_t>(tl.slot)].mAttachment = tl.sample(time);
}

void SkeletonNode::snapshot(std::vector<LocalPose>& bones, std::vector<Color4F>& colours) const {
    bones.resize(mBones.size());
    for (size_t i = 0; i < mBones.size(); ++i) {
        const auto& b = mBones[i];
        bones[i] = LocalPose{b.mX, b.mY, b.mRotation, b.mScaleX, b.mScaleY};
    }
    colours.resize(mSlots.size());
    for (size_t i = 0; i < mSlots.size(); ++i) colours[i] = mSlots[i].mColor;
}

void SkeletonNode::restore(const std::vector<LocalPose>& bones, const std::vector<Color4F>& colours) {
    for (size_t i = 0; i < mBones.size(); ++i) {
        auto& b = mBones[i];
        b.mX = bones[i].x;
        b.mY = bones[i].y;
        b.mRotation = bones[i].rotation;
        b.mScaleX = bones[i].scaleX;
        b.mScaleY = bones[i].scaleY;
    }
    for (size_t i = 0; i < mSlots.size(); ++i) mSlots[i].mColor = colours[i];
}

void SkeletonNode::applyPose() {
    setBonesToSetupPose();
    for (int track = 0; track < mUsedTracks; ++track) {
        Track& t = mTracks[static_cast<size_t>(track)];
        if (!t.current) continue;
        if (!t.from || !(t.mixDuration > 0.f)) {
            applyAnimation(*t.current);
            continue;
        }
        // Pose of the fading-out animation over what lies below this track,
        // then the current one over the same; blend the two.
        snapshot(mBelowBones, mBelowColours);
        applyAnimation(*t.from);
        snapshot(mFromBones, mFromColours);
        restore(mBelowBones, mBelowColours);
        applyAnimation(*t.current);
        const float alpha = std::clamp(t.mixTime / t.mixDuration, 0.f, 1.f);
        auto mix = [alpha](float a, float b) { return a + (b - a) * alpha; };
        for (size_t i = 0; i < mBones.size(); ++i) {
            auto& b = mBones[i];
            const LocalPose& f = mFromBones[i];
            b.mX = mix(f.x, b.mX);
            b.mY = mix(f.y, b.mY);
            b.mRotation = mix(f.rotation, b.mRotation);
            b.mScaleX = mix(f.scaleX, b.mScaleX);
            b.mScaleY = mix(f.scaleY, b.mScaleY);
        }
        for (size_t i = 0; i < mSlots.size(); ++i) {
            Color4F& c = mSlots[i].mColor;
            const Color4F& f = mFromColours[i];
            c = Color4F(mix(f.r, c.r), mix(f.g, c.g), mix(f.b, c.b), mix(f.a, c.a));
        }
    }
}

void SkeletonNode::fireEvents() {
    if (mEvents.empty()) return;
    // Listeners may set animations (raising events for the next step) or
    // drop the last reference to this node.
    RefPtr<SkeletonNode> keep(this);
    std::vector<Event> events;
    events.swap(mEvents);
    for (const auto& e : events) {
        const Track& t = mTracks[static_cast<size_t>(e.track)];
        if (e.complete) {
            if (t.onComplete) {
                CompleteListener listener = t.onComplete;
                listener(e.track, e.animation, e.loopCount);
            }
        } else if (t.onEnd) {
            EndListener listener = t.onEnd;
            listener(e.track, e.animation);
        }
    }
}

// --- node: drawing --------------------------------------------------------

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Atlas* atlas = mData->getAtlas();
    if (!atlas) return;
    const Color3B nc = getDisplayedColor();
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.f;
    Texture2D* texture = nullptr;
    for (const auto& slot : mSlots) {
        const SkeletonAttachmentData* a = slot.getAttachment();
        if (!a) continue;
        const Color4F& sc = slot.mColor;
        const Color4B tint(toByte(sc.r * nc.r / 255.f), toByte(sc.g * nc.g / 255.f), toByte(sc.b * nc.b / 255.f),
                           toByte(sc.a * opacity));
        if (tint.a == 0) continue;
        const AffineTransform m = nodeToWorld.concat(slot.mBone->mWorld).concat(a->quadToBone);
        const Size quad(a->width, a->height);
        if (!texture) texture = atlas->getTexture();
        if (a->atlasRegion && !texture->isPlaceholder()) {
            renderer.drawImage(texture->getImage(), a->atlasRegion->rect, quad, m, tint);
        } else {
            const Image& box = atlas->getRegionPlaceholder(a->region)->getImage();
            renderer.drawImage(box, Rect(0.f, 0.f, static_cast<float>(box.width()), static_cast<float>(box.height())),
                               quad, m, tint);
        }
    }
}

}  // namespace engine
