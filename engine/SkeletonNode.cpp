/*
 * Plays keyframe animations on a fixed set of tracks, poses bones and slots with them, and draws
 * one quad per shown attachment. A step advances the tracks and writes the slots at once, but for
 * the bones only snapshots the track state; workOutPose later turns that snapshot into local
 * values, then world transforms. mPosePending and mWorldPending say which half is due, and
 * mPoseSerial numbers the poses so a mark can tell whether the bones still stand in its own. Code
 * that edits local bone values must work out the due pose first, or that pose would overwrite the
 * edit.
 */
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

// Turns NaN, infinity, zero and negatives into 0, so a bad dt, mix time or time scale can stop an
// animation but never run it backwards or spoil the track times.
float saneSeconds(float s) { return std::isfinite(s) && s > 0.f ? s : 0.f; }

// The negated comparison sends NaN to 0 as well. Values from 1 up saturate and the rest round to
// nearest: 0.5 gives 127.5, hence 128.
uint8_t toByte(float v) {
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.f));
}

// The name getters return references, so "no name" needs an object that outlives the call.
const std::string kNoName;

}  // namespace

// --- bones and slots ------------------------------------------------------

void SkeletonBone::setToSetupPose() {
    // The due pose is worked out first; left pending, it would be applied at the next read and
    // undo this reset.
    posed();
    resetToSetup();
}

// Touches only the local values: mWorld and the cached cosine and sine stay. It must not call
// posed(), because poseBones uses it while the pose may still be flagged as stale.
void SkeletonBone::resetToSetup() {
    mX = mData->x;
    mY = mData->y;
    mRotation = mData->rotation;
    mScaleX = mData->scaleX;
    mScaleY = mData->scaleY;
}

// Takes the direction of the transformed x-axis, so the result lies within -180 to 180. A 30
// degree bone under a horizontal flip has its a negated and reads 150.
float SkeletonBone::worldRotationOf(const AffineTransform& m) { return std::atan2(m.b, m.a) * kRadToDeg; }
// An axis length is never negative, so mirroring does not show in the world scales.
float SkeletonBone::worldScaleXOf(const AffineTransform& m) { return std::hypot(m.a, m.b); }
float SkeletonBone::worldScaleYOf(const AffineTransform& m) { return std::hypot(m.c, m.d); }

// Dropping mData releases the skeleton data the mark kept alive. The old bone indices and
// transforms may stay, since markedWorld gives identity once mSet is false.
void SkeletonPoseMark::clear() {
    mSet = mKnown = false;
    mCount = 0;
    mData = nullptr;
    mTracks.clear();
}

// A component that is not finite becomes 1, not 0, so a bad value leaves the slot visible. The
// reference from getColor bypasses this clamping.
void SkeletonSlot::setColor(const Color4F& c) {
    auto clamp01 = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; };
    mColor = Color4F(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a));
}

void SkeletonSlot::setAlpha(float alpha) { mColor.a = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 1.f; }

const SkeletonAttachmentData* SkeletonSlot::getAttachment() const {
    // A negative index means the slot shows nothing.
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

SkeletonNode::~SkeletonNode() {
    // A follower may forget this node (and others) while told.
    const std::vector<SkeletonFollower*> followers = mFollowers;
    // Emptied before the calls, so a removeFollower made from skeletonGone finds nothing to erase,
    // while the loop goes on over the copy.
    mFollowers.clear();
    for (SkeletonFollower* f : followers) f->skeletonGone(*this);
}

// The vector gets its full size before parent pointers into it are taken; growing or copying it
// later would leave them pointing at the wrong bones. A null owner makes posed() do nothing, which
// is what scratch bones need.
void SkeletonNode::buildBones(const SkeletonData& data, std::vector<SkeletonBone>& bones, SkeletonNode* owner) {
    const auto& setup = data.getBones();
    bones.assign(setup.size(), SkeletonBone());
    for (size_t i = 0; i < setup.size(); ++i) {
        SkeletonBone& b = bones[i];
        b.mData = &setup[i];
        b.mParent = setup[i].parent >= 0 ? &bones[static_cast<size_t>(setup[i].parent)] : nullptr;
        b.mNode = owner;
        b.resetToSetup();
    }
}

// Bones come before slots, because each slot stores a pointer to its bone. The closing keepPose
// makes the bones due from the present tracks, so even a node that never steps has valid world
// transforms when first read.
void SkeletonNode::build() {
    buildBones(*mData, mBones, this);
    const auto& slots = mData->getSlots();
    mSlots.assign(slots.size(), SkeletonSlot());
    for (size_t i = 0; i < slots.size(); ++i) {
        mSlots[i].mData = &slots[i];
        mSlots[i].mBone = &mBones[static_cast<size_t>(slots[i].bone)];
        mSlots[i].setToSetupPose();
    }
    keepPose();
}

void SkeletonNode::setSkeletonData(SkeletonData* data) {
    if (!data) {
        log("SkeletonNode: no skeleton data given; using the placeholder skeleton");
        data = SkeletonData::createPlaceholder();
    }
    // Holds the new data for the whole switch. The old data must also stay in mData until the
    // remapping is done, because the entries' animation names are read from it.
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
        // Without a fading-out entry there is nothing to blend, so the mix times go back to zero
        // with it.
        if (!track.from) track.mixDuration = track.mixTime = 0.f;
        std::deque<Entry> kept;
        for (auto& q : track.queue) {
            q.animation = data->findAnimation(q.animation->name);
            if (q.animation) kept.push_back(q);
        }
        track.queue = std::move(kept);
        // When the current animation has no counterpart in the new data, the first queued survivor
        // takes over from time 0, as the entry its start was measured against is gone.
        if (!track.current && !track.queue.empty()) {
            track.current = track.queue.front();
            track.current->time = 0.f;
            track.queue.pop_front();
        }
    }
    mData = keep;
    build();
    // build has put the slots back to their setup look, so the tracks' colours and attachments are
    // written again here. The bones need no such call, since build leaves them due.
    applySlots();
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
    // Worked out first so that a due pose cannot replace the reset later. World transforms keep
    // their old values until updateWorldTransform, a flip or the next step's pose recomputes them.
    workOutPose();
    for (auto& b : mBones) b.resetToSetup();
}

void SkeletonNode::setSlotsToSetupPose() {
    for (auto& s : mSlots) s.setToSetupPose();
}

// The world transforms follow from the local values and the flips alone,
// so a flip only makes them due.
void SkeletonNode::setFlipX(bool flip) {
    mFlipX = flip;
    mWorldPending = mPoseStale = true;
    // The new serial tells a mark not yet read that the bones have left its pose; markedWorld then
    // rebuilds it with the flips the mark kept.
    ++mPoseSerial;
}

void SkeletonNode::setFlipY(bool flip) {
    mFlipY = flip;
    mWorldPending = mPoseStale = true;
    ++mPoseSerial;
}

void SkeletonNode::updateWorldTransform() {
    // If the pose is still due, no setter has run since it was kept, as the setters work it out
    // first. Posing here therefore overwrites no edit.
    if (mPosePending) poseBones(mPoseTracks, mBones);
    mPosePending = mWorldPending = mPoseStale = false;
    // Computed without looking at the flags, because the bone setters raise none: this call is
    // what carries their edits into the world transforms.
    computeWorlds(mBones, mFlipX, mFlipY);
    ++mPoseSerial;
}

// Copies the track state by value, so listeners and later setAnimation calls cannot alter the pose
// of this step. A track without a current or fading-out entry gets a null animation there, which
// poseBones tests for.
void SkeletonNode::keepPose() {
    mPoseTracks.resize(static_cast<size_t>(mUsedTracks));
    auto kept = [](const std::optional<Entry>& e) {
        SkeletonPoseTrack::Entry k;
        if (e) k = SkeletonPoseTrack::Entry{e->animation, e->loop, e->time};
        return k;
    };
    for (int i = 0; i < mUsedTracks; ++i) {
        const Track& t = mTracks[static_cast<size_t>(i)];
        SkeletonPoseTrack& p = mPoseTracks[static_cast<size_t>(i)];
        p.current = kept(t.current);
        p.from = kept(t.from);
        p.mixTime = t.mixTime;
        p.mixDuration = t.mixDuration;
    }
    // mWorldPending need not be set: workOutPoseNow raises it itself after posing the bones.
    mPosePending = mPoseStale = true;
    ++mPoseSerial;
}

// Local values come first, as the world transforms are built from them. mPoseSerial stays as it
// is: this is the pose the serial already stands for, so a mark taken while it was due can still
// read the bones.
void SkeletonNode::workOutPoseNow() {
    mPoseStale = false;
    if (mPosePending) {
        poseBones(mPoseTracks, mBones);
        mPosePending = false;
        mWorldPending = true;
    }
    if (mWorldPending) {
        computeWorlds(mBones, mFlipX, mFlipY);
        mWorldPending = false;
    }
}

void SkeletonNode::markPose(SkeletonPoseMark& mark, const SkeletonBone* const* bones, int count) {
    mark.mSet = true;
    mark.mCount = std::clamp(count, 0, SkeletonPoseMark::kMaxBones);
    for (int i = 0; i < mark.mCount; ++i) {
        const SkeletonBone* b = bones[i];
        // Accepts only pointers into this node's bone array; null and bones of other nodes become
        // -1 and read as identity. Indices are stored because pointers would not survive a
        // rebuild.
        const bool mine = b && b >= mBones.data() && b < mBones.data() + mBones.size();
        mark.mBones[i] = mine ? static_cast<int>(b - mBones.data()) : -1;
    }
    if (mPosePending) {
        // Kept as the step left it; worked out if it is ever read.
        mark.mKnown = false;
        mark.mSerial = mPoseSerial;
        // The reference keeps alive the animations that the copied tracks point to, even if
        // setSkeletonData replaces the node's data before the mark is read.
        if (mark.mData.get() != mData.get()) mark.mData = mData;
        mark.mFlipX = mFlipX;
        mark.mFlipY = mFlipY;
        mark.mTracks = mPoseTracks;
        return;
    }
    // The local values are already worked out here and game code may have edited them, so the
    // tracks alone no longer describe the pose. The world transforms themselves are copied
    // instead.
    workOutPose();
    for (int i = 0; i < mark.mCount; ++i)
        mark.mWorlds[i] = mark.mBones[i] >= 0 ? mBones[static_cast<size_t>(mark.mBones[i])].mWorld
                                              : AffineTransform::identity();
    mark.mKnown = true;
}

AffineTransform SkeletonNode::markedWorld(SkeletonPoseMark& mark, int i) {
    if (!mark.mSet || i < 0 || i >= mark.mCount || mark.mBones[i] < 0) return AffineTransform::identity();
    if (!mark.mKnown) {
        const std::vector<SkeletonBone>* posed = &mBones;
        // An equal serial means no step, flip or world update has come since the mark, so the
        // bones can answer. Marked at serial 7 and read at 8, the pose is rebuilt on the scratch
        // bones instead.
        if (mark.mSerial == mPoseSerial && mark.mData.get() == mData.get()) {
            workOutPose();
        } else {
            // The node has stepped on: the marked pose on scratch bones.
            buildBones(*mark.mData, mMarkBones, nullptr);
            poseBones(mark.mTracks, mMarkBones);
            computeWorlds(mMarkBones, mark.mFlipX, mark.mFlipY);
            posed = &mMarkBones;
        }
        // All marked bones are filled in at once, because the scratch bones are shared by every
        // mark and may hold another pose at the next call. mKnown then makes later reads a plain
        // lookup.
        for (int k = 0; k < mark.mCount; ++k)
            mark.mWorlds[k] = mark.mBones[k] >= 0 ? (*posed)[static_cast<size_t>(mark.mBones[k])].mWorld
                                                  : AffineTransform::identity();
        mark.mKnown = true;
    }
    return mark.mWorlds[i];
}

// Null and repeated followers are ignored, so each is told once per draw. The pointers are not
// owned: a follower has to be removed before it is destroyed.
void SkeletonNode::addFollower(SkeletonFollower* follower) {
    if (follower && std::find(mFollowers.begin(), mFollowers.end(), follower) == mFollowers.end())
        mFollowers.push_back(follower);
}

void SkeletonNode::removeFollower(SkeletonFollower* follower) {
    mFollowers.erase(std::remove(mFollowers.begin(), mFollowers.end(), follower), mFollowers.end());
}

// One pass in array order, so a parent must be stored before its children; otherwise a child would
// be combined with its parent's transform from an earlier update.
void SkeletonNode::computeWorlds(std::vector<SkeletonBone>& bones, bool flipX, bool flipY) {
    const float fx = flipX ? -1.f : 1.f, fy = flipY ? -1.f : 1.f;
    for (auto& bone : bones) {
        // Compared bit for bit: the same bits give the same cosine and sine
        // (and -0 keeps its own sine).
        if (std::memcmp(&bone.mRotation, &bone.mTrigRotation, sizeof(float)) != 0) {
            const float r = bone.mRotation * kDegToRad;
            bone.mCos = std::cos(r);
            bone.mSin = std::sin(r);
            bone.mTrigRotation = bone.mRotation;
        }
        const float cs = bone.mCos, sn = bone.mSin;
        // Rotation times scale, then the offset. A bone at 90 degrees with scale x 2 and scale y 1
        // gets a = 0, b = 2, c = -1, d = 0, apart from rounding.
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
            // The flip is applied to bones without a parent and reaches the rest through the
            // chain; applying it to children too would mirror them twice. A root at x = 10 comes
            // out at -10 under a horizontal flip.
            AffineTransform flip;
            flip.a = fx;
            flip.d = fy;
            bone.mWorld = flip.concat(local);
        }
    }
}

Rect SkeletonNode::getSkeletonBounds() const {
    // Working out the pose changes nothing that can be seen.
    const_cast<SkeletonNode*>(this)->workOutPose();
    // The first quad sets the limits outright. Starting from zeros would pull the origin in: quads
    // spanning 10 to 20 would report 0 to 20.
    bool any = false;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    for (const auto& slot : mSlots) {
        const SkeletonAttachmentData* a = slot.getAttachment();
        if (!a) continue;
        // quadToBone places the attachment's own rectangle, 0 to width and 0 to height, in bone
        // space; the bone's world transform then takes it to skeleton space.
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
    // Only ever grows: a cleared track stays in the per-step loops, which skip it for having no
    // current entry.
    mUsedTracks = std::max(mUsedTracks, index + 1);
    float mix = 0.f;
    if (track.current) {
        // The pair must be looked up while the outgoing entry is still current. The event stores a
        // copy of the name and waits in mEvents for the next fireEvents.
        mix = getMix(track.current->animation->name, entry.animation->name);
        mEvents.push_back(Event{false, index, track.current->animation->name, 0});
    }
    if (mix > 0.f) {
        // Only one animation fades out at a time. If A is still fading under B when C starts with
        // a mix, A is dropped and C fades in over B, which goes on from its own time.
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
    // Reached only after the track and the name have passed, so a failed call keeps the queue. The
    // queued starts were timed against entries that no longer lead up to them.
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
    // With nothing playing there is no entry to measure the delay from, so it is not used.
    if (!t.current) {
        startEntry(t, track, e);
        return true;
    }
    const bool afterCurrent = t.queue.empty();
    const Entry& prev = afterCurrent ? *t.current : t.queue.back();
    if (std::isfinite(delay) && delay > 0.f) {
        e.startAt = delay;
    } else {
        // A looping current entry with duration 2 and time 5 gives floor(2.5) + 1 = 3 passes, so
        // the start is at 6. Exactly on a boundary, at 4, it waits for the next one, also 6. A
        // queued predecessor has not begun, so one duration is enough.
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
    // The event is recorded before the entry goes, since it needs the name. There is no fade here,
    // and the track's listeners stay in place.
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
    // Not wrapped for a looping entry: 2.5 seconds into a 1 second loop this returns 2.5.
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
    // A stored 0 is a setting of its own: getMix returns it instead of the default, which gives
    // that pair a hard cut.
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
    applySlots();
    keepPose();
    // Comes last for two reasons: the pose is already kept, so listeners cannot change it, and a
    // listener may release the node, so no member may be touched afterwards.
    fireEvents();
}

void SkeletonNode::countCompletions(int track, Entry& entry, float from, float to, int* budget) {
    const float d = entry.animation->duration;
    // A looping animation of zero duration is handled here too, since it has no pass to divide by;
    // it completes once, at its first step.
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
    // Counts the pass boundaries in (from, to]. With duration 2, going from 3.5 to 6 crosses 4 and
    // 6 and reports passes 2 and 3; the next step starts from 6 and does not report 3 again.
    const double passesBefore = std::floor(static_cast<double>(from) / d);
    const double passesAfter = std::floor(static_cast<double>(to) / d);
    for (double n = passesBefore + 1.0; n <= passesAfter && *budget > 0; n += 1.0) {
        --*budget;
        // The cap keeps the conversion to int within range for very long running times.
        mEvents.push_back(Event{true, track, entry.animation->name, static_cast<int>(std::min(n, 2.0e9))});
    }
}

void SkeletonNode::advanceTrack(int index, float dt) {
    Track& t = mTracks[static_cast<size_t>(index)];
    if (!t.current) return;
    // Shared by all entries that play during this step, so a chain of short queued animations
    // cannot exceed the limit either.
    int budget = kMaxCompletionsPerStep;
    float remaining = dt;
    // Each turn either ends the step or hands over to the next queued entry,
    // so the loop runs at most queue size + 1 times.
    for (;;) {
        Entry& cur = *t.current;
        float segment = remaining;
        bool handOver = false;
        if (!t.queue.empty()) {
            // A start time already passed gives 0, so the handover comes at once. With the current
            // entry at 0.9, the next due at 1.0 and a step of 0.25, the first turn takes 0.1 and
            // the new entry receives the remaining 0.15.
            const float untilStart = std::max(0.f, t.queue.front().startAt - cur.time);
            if (untilStart <= remaining) {
                segment = untilStart;
                handOver = true;
            }
        }
        if (t.from) {
            // The fading-out entry only ages: its end event was raised when it was replaced, and
            // its passes are no longer counted.
            t.from->time += segment;
            t.mixTime += segment;
            if (t.mixTime >= t.mixDuration) {
                t.from.reset();
                t.mixTime = t.mixDuration = 0.f;
            }
        }
        // Counted before any handover, so a completion reached in this segment is listed ahead of
        // the end event startEntry adds.
        countCompletions(index, cur, cur.time, cur.time + segment, &budget);
        cur.time += segment;
        remaining -= segment;
        if (!handOver) break;
        Entry next = t.queue.front();
        t.queue.pop_front();
        startEntry(t, index, next);
    }
}

namespace {

// Looping wraps and anything else holds the last pose: at time 5 with duration 2 this gives 1 or
// 2. A looping time exactly on a boundary samples the start.
float sampleTime(const SkeletonAnimationData& anim, bool loop, float time) {
    if (loop && anim.duration > 0.f) return std::fmod(time, anim.duration);
    return std::min(time, anim.duration);
}

}  // namespace

void SkeletonNode::applySlotTimelines(const Entry& entry) {
    const SkeletonAnimationData& anim = *entry.animation;
    const float time = anim.slotsTimeless ? 0.f : sampleTime(anim, entry.loop, entry.time);
    float v[4];
    for (const auto& tl : anim.timelines) {
        if (tl.type != SkeletonTimelineType::Color) continue;
        tl.sample(time, v);
        // Replaces the colour outright, whereas bone timelines are applied relative to the setup
        // pose.
        mSlots[static_cast<size_t>(tl.target)].mColor = Color4F(v[0], v[1], v[2], v[3]);
    }
    for (const auto& tl : anim.attachmentTimelines) mSlots[static_cast<size_t>(tl.slot)].mAttachment = tl.sample(time);
}

void SkeletonNode::applySlots() {
    for (int track = 0; track < mUsedTracks; ++track) {
        Track& t = mTracks[static_cast<size_t>(track)];
        if (!t.current) continue;
        // Also keeps the division by mixDuration below away from zero.
        if (!t.from || !(t.mixDuration > 0.f)) {
            applySlotTimelines(*t.current);
            continue;
        }
        // Colours of the fading-out animation over what lies below this
        // track, then the current one's over the same; blend the two. A slot
        // keyed only by the fading-out one keeps its attachment.
        mBelowColours.resize(mSlots.size());
        for (size_t i = 0; i < mSlots.size(); ++i) mBelowColours[i] = mSlots[i].mColor;
        applySlotTimelines(*t.from);
        mFromColours.resize(mSlots.size());
        for (size_t i = 0; i < mSlots.size(); ++i) mFromColours[i] = mSlots[i].mColor;
        // Only the colours are put back; an attachment the fading-out animation wrote remains
        // unless the current one writes its own, so attachments switch rather than blend.
        for (size_t i = 0; i < mSlots.size(); ++i) mSlots[i].mColor = mBelowColours[i];
        applySlotTimelines(*t.current);
        // At 0.05 of a 0.2 second mix alpha is 0.25, so a slot alpha going from 1 to 0 comes out
        // as 0.75. A slot that neither animation keys has equal values on both sides and does not
        // change.
        const float alpha = std::clamp(t.mixTime / t.mixDuration, 0.f, 1.f);
        auto mix = [alpha](float a, float b) { return a + (b - a) * alpha; };
        for (size_t i = 0; i < mSlots.size(); ++i) {
            Color4F& c = mSlots[i].mColor;
            const Color4F& f = mFromColours[i];
            c = Color4F(mix(f.r, c.r), mix(f.g, c.g), mix(f.b, c.b), mix(f.a, c.a));
        }
    }
}

void SkeletonNode::applyBoneTimelines(const SkeletonPoseTrack::Entry& entry, std::vector<SkeletonBone>& bones) const {
    const SkeletonAnimationData& anim = *entry.animation;
    const float time = sampleTime(anim, entry.loop, entry.time);
    float v[4];
    for (const auto& tl : anim.timelines) {
        if (tl.type == SkeletonTimelineType::Color) continue;
        tl.sample(time, v);
        SkeletonBone& bone = bones[static_cast<size_t>(tl.target)];
        // Taken from the bone rather than from mData, so a mark's scratch bones use the data they
        // were built from. A setup rotation of 30 with a sampled 15 gives 45, replacing what a
        // lower track set.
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
}

void SkeletonNode::poseBones(const std::vector<SkeletonPoseTrack>& tracks, std::vector<SkeletonBone>& bones) {
    // Starting from the setup pose makes the result depend on the tracks alone, so the same
    // snapshot gives the same pose on the node's bones or on scratch ones.
    for (auto& b : bones) b.resetToSetup();
    auto keep = [&bones](std::vector<LocalPose>& into) {
        into.resize(bones.size());
        for (size_t i = 0; i < bones.size(); ++i) {
            const auto& b = bones[i];
            into[i] = LocalPose{b.mX, b.mY, b.mRotation, b.mScaleX, b.mScaleY};
        }
    };
    for (const SkeletonPoseTrack& t : tracks) {
        if (!t.current.animation) continue;
        if (!t.from.animation || !(t.mixDuration > 0.f)) {
            applyBoneTimelines(t.current, bones);
            continue;
        }
        // Pose of the fading-out animation over what lies below this track,
        // then the current one over the same; blend the two.
        keep(mBelowBones);
        applyBoneTimelines(t.from, bones);
        keep(mFromBones);
        // Back to the values below this track, so a bone keyed only by the fading-out animation
        // blends towards those and not towards its own faded value.
        for (size_t i = 0; i < bones.size(); ++i) {
            auto& b = bones[i];
            const LocalPose& below = mBelowBones[i];
            b.mX = below.x;
            b.mY = below.y;
            b.mRotation = below.rotation;
            b.mScaleX = below.scaleX;
            b.mScaleY = below.scaleY;
        }
        applyBoneTimelines(t.current, bones);
        const float alpha = std::clamp(t.mixTime / t.mixDuration, 0.f, 1.f);
        auto mix = [alpha](float a, float b) { return a + (b - a) * alpha; };
        for (size_t i = 0; i < bones.size(); ++i) {
            auto& b = bones[i];
            const LocalPose& f = mFromBones[i];
            b.mX = mix(f.x, b.mX);
            b.mY = mix(f.y, b.mY);
            // Mixed as plain degrees without wrapping: halfway from 170 to -170 is 0.
            b.mRotation = mix(f.rotation, b.mRotation);
            b.mScaleX = mix(f.scaleX, b.mScaleX);
            b.mScaleY = mix(f.scaleY, b.mScaleY);
        }
    }
}

void SkeletonNode::fireEvents() {
    if (mEvents.empty()) return;
    // Listeners may set animations (raising events for the next step) or
    // drop the last reference to this node.
    RefPtr<SkeletonNode> keep(this);
    std::vector<Event> events;
    // Taken out of mEvents before any call, so events raised by listeners neither extend this loop
    // nor invalidate its iterator.
    events.swap(mEvents);
    for (const auto& e : events) {
        const Track& t = mTracks[static_cast<size_t>(e.track)];
        if (e.complete) {
            if (t.onComplete) {
                // Called through a copy, because a listener may replace itself on the track while
                // it is running.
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

void SkeletonNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Told ahead of Node::visit, so what a follower moves under this node is drawn in its new
    // place in the same frame.
    if (isVisible())
        for (SkeletonFollower* f : mFollowers) f->beforeSkeletonDraw(*this);
    Node::visit(renderer, parentToWorld);
}

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    workOutPose();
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
        // The test is on the rounded byte, so an alpha below about 0.002 is skipped as well.
        if (tint.a == 0) continue;
        // Read from the right: attachment quad to bone, bone to skeleton, then skeleton to world.
        const AffineTransform m = nodeToWorld.concat(slot.mBone->mWorld).concat(a->quadToBone);
        const Size quad(a->width, a->height);
        // Fetched at the first slot that really draws, so a fully hidden skeleton never asks for
        // its texture.
        if (!texture) texture = atlas->getTexture();
        if (a->atlasRegion && !texture->isPlaceholder()) {
            renderer.drawImage(texture->getImage(), a->atlasRegion->rect, quad, m, tint);
        } else {
            const Image& box = atlas->getRegionPlaceholder(a->region)->getImage();
            // The whole placeholder image is stretched over the quad, so the box has the size and
            // place the missing region would have had.
            renderer.drawImage(box, Rect(0.f, 0.f, static_cast<float>(box.width()), static_cast<float>(box.height())),
                               quad, m, tint);
        }
    }
}

}  // namespace engine
