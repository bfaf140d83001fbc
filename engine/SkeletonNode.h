// A skeleton animation node: a skeleton (bones, slots) posed by animation
// tracks and drawn as one textured quad per slot attachment.
//
// Posing. Each step (`update` / `updateAnimation`, called by hand or by the
// scheduler after `scheduleUpdate`; the node never schedules itself):
//  1. dt (negative or not finite counts as 0) is multiplied by the time scale;
//  2. every track advances: its current entry's time grows, completions are
//     counted, a queued entry whose start has come takes over (the time past
//     its start carries into it), a fading-out entry ages;
//  3. the pose is applied: every bone goes back to its setup pose, then the
//     tracks apply in index order; a track's current animation sets every
//     value it keys (values relative to the setup pose, see SkeletonData.h);
//     while it is mixing in, each bone value is
//         from + (current - from) * mixTime / mixDuration
//     where `from` is the previous animation's value (or the value below
//     this track when that animation does not key it) and `current` likewise;
//  4. world transforms are computed (readable at once through the bones);
//  5. the completion and end listeners are called, in the order the events
//     happened.
//
// Steps 3 and 4 are worked out for the bones only when something looks: a
// draw, a bone read or written through its accessors, the bounds, a marked
// pose (below). The step keeps what the pose depends on (each track's
// animations, times and mix), so the bones come out exactly as if they had
// been posed at the step, whatever the listeners or later calls change on
// the tracks in between. Slot colours and attachments are applied at every
// step, as they carry over from step to step. End events raised between steps (by setAnimation or
//     clearTrack) come first, at this step. Listeners may change the tracks;
//     what they change shows from the next step on, and the events that
//     raises wait for the next step too, so a listener that always restarts
//     an animation cannot loop.
// `setAnimation`, `addAnimation` and `clearTrack` change no pose by
// themselves; the next step shows them.
//
// Slot colours and attachments are not reset each step: a colour or
// attachment timeline writes them while it runs, game code may write them at
// any time (hiding a slot by its alpha, say), and the value stays until the
// next write or `setSlotsToSetupPose`. During a mix a slot keyed only by the
// fading-out animation keeps that animation's attachment until the mix ends.
//
// Tracks. `setAnimation(track, name, loop)` replaces the current entry (an
// end event for it) and clears the queue; when a mix duration is set for the
// pair (previous, new) the previous one keeps playing underneath and fades
// out over that time. `addAnimation(track, name, loop, delay)` queues an entry
// after the last one of the track: with delay <= 0 it starts when the entry
// before it completes a pass (a non-looping one at its end; a looping current
// one at the end of the pass it is in, a queued one after its first pass);
// with delay > 0 it starts that many seconds after the entry before it
// started. An empty track starts a queued entry at once. A non-looping
// animation that has ended holds its last pose and stays current until
// something replaces it. Completion fires each time an entry finishes a pass
// (once for a non-looping one, at most 1000 per step per track); end fires
// when an entry stops being current (replaced, cleared, or followed by a
// queued one). Unknown animation names are logged once per skeleton data and
// leave the track as it was. Tracks are 0 to 15.
//
// World values of a bone: x and y in skeleton space (the node's own space
// before its scale), rotation the direction of the bone's x-axis in degrees
// counter-clockwise, scale x / y the lengths of its x- and y-axes. Flipping
// mirrors the whole skeleton about the node's origin, so a flipped skeleton
// reports world x negated and world rotation 180 - the unflipped value.
//
// Drawing: slots in draw order; each region attachment is a quad of its size
// through node -> bone -> attachment, sampled from the atlas region and
// tinted with node colour x slot colour and node opacity x slot alpha. A
// missing texture or region draws a placeholder box (see Atlas.h). Children
// with negative z draw under the skeleton, the others over it.
//
// The node's content size stays 0 x 0, so its position is the skeleton's
// origin whatever the anchor; `getSkeletonBounds` gives the drawn extent.
//
// Followers (a costume whose pieces follow bones) are told before every
// draw of the node, before its children with negative z; a pose mark keeps
// the pose of one moment for a few bones, to be read after the node has
// stepped on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/SkeletonData.h"

namespace engine {

class SkeletonNode;

class SkeletonBone {
public:
    const SkeletonBoneData& getData() const { return *mData; }
    const std::string& getName() const { return mData->name; }
    SkeletonBone* getParent() const { return mParent; }

    // Local pose (relative to the parent); animations rewrite it every step,
    // game code may set it and call SkeletonNode::updateWorldTransform.
    // Every accessor works out first a pose the node left due.
    float getX() const { return posed().mX; }
    float getY() const { return posed().mY; }
    float getRotation() const { return posed().mRotation; }
    float getScaleX() const { return posed().mScaleX; }
    float getScaleY() const { return posed().mScaleY; }
    void setX(float x) { posedForEdit().mX = x; }
    void setY(float y) { posedForEdit().mY = y; }
    void setRotation(float degrees) { posedForEdit().mRotation = degrees; }
    void setScaleX(float s) { posedForEdit().mScaleX = s; }
    void setScaleY(float s) { posedForEdit().mScaleY = s; }
    void setToSetupPose();

    // World values (skeleton space), as of the last world-transform update.
    float getWorldX() const { return posed().mWorld.tx; }
    float getWorldY() const { return posed().mWorld.ty; }
    float getWorldRotation() const { return worldRotationOf(posed().mWorld); }
    float getWorldScaleX() const { return worldScaleXOf(posed().mWorld); }
    float getWorldScaleY() const { return worldScaleYOf(posed().mWorld); }
    // Bone space -> skeleton space.
    const AffineTransform& getWorldTransform() const { return posed().mWorld; }
    Vec2 localToWorld(const Vec2& p) const { return posed().mWorld.apply(p); }

    // The world rotation and scales the getters give, of a bone world
    // transform kept elsewhere (a pose mark's).
    static float worldRotationOf(const AffineTransform& world);
    static float worldScaleXOf(const AffineTransform& world);
    static float worldScaleYOf(const AffineTransform& world);

private:
    friend class SkeletonNode;
    // This bone with the node's pose worked out.
    const SkeletonBone& posed() const;
    SkeletonBone& posedForEdit() {
        posed();
        return *this;
    }
    void resetToSetup();

    const SkeletonBoneData* mData = nullptr;
    SkeletonBone* mParent = nullptr;
    SkeletonNode* mNode = nullptr;  // null for the node's scratch bones
    float mX = 0.f, mY = 0.f, mRotation = 0.f, mScaleX = 1.f, mScaleY = 1.f;
    AffineTransform mWorld;
    // Cosine and sine of the rotation the last world update used (most
    // bones keep their rotation from frame to frame).
    float mTrigRotation = 0.f, mCos = 1.f, mSin = 0.f;
};

class SkeletonSlot {
public:
    const SkeletonSlotData& getData() const { return *mData; }
    const std::string& getName() const { return mData->name; }
    SkeletonBone* getBone() const { return mBone; }

    // r, g, b, a in 0..1; writable at any time (see the header notes).
    Color4F& getColor() { return mColor; }
    const Color4F& getColor() const { return mColor; }
    void setColor(const Color4F& c);
    // Sets the alpha, clamped to 0..1.
    void setAlpha(float alpha);

    // Null when the slot shows nothing.
    const SkeletonAttachmentData* getAttachment() const;
    const std::string& getAttachmentName() const;
    // "" hides the slot's attachment; an unknown name logs and changes
    // nothing (false).
    bool setAttachment(const std::string& name);
    void setToSetupPose();

private:
    friend class SkeletonNode;
    const SkeletonSlotData* mData = nullptr;
    SkeletonBone* mBone = nullptr;
    Color4F mColor;
    int mAttachment = -1;
};

// One track's part in a pose: its current and fading-out animations at
// their times, and the mix between them.
struct SkeletonPoseTrack {
    struct Entry {
        const SkeletonAnimationData* animation = nullptr;  // null: none
        bool loop = false;
        float time = 0.f;
    };
    Entry current, from;
    float mixTime = 0.f, mixDuration = 0.f;
};

// The pose of a node at one moment for a few of its bones, kept to be read
// later: taken cheaply (the bones' world transforms when the node's pose is
// worked out, else what the pose depends on), worked out only when read.
class SkeletonPoseMark {
public:
    static constexpr int kMaxBones = 2;
    bool isSet() const { return mSet; }
    void clear();

private:
    friend class SkeletonNode;
    bool mSet = false;
    bool mKnown = false;  // mWorlds hold the answer
    uint64_t mSerial = 0;
    int mCount = 0;
    int mBones[kMaxBones] = {-1, -1};
    AffineTransform mWorlds[kMaxBones];
    // The pose not worked out when marked: what it depends on.
    RefPtr<SkeletonData> mData;
    bool mFlipX = false, mFlipY = false;
    std::vector<SkeletonPoseTrack> mTracks;
};

// Keeps nodes of its own on a skeleton's bones (a costume's pieces).
class SkeletonFollower {
public:
    // Before each draw of the skeleton (it is visible), before any child.
    virtual void beforeSkeletonDraw(SkeletonNode& skeleton) = 0;
    // The skeleton is being destroyed; it forgets the follower.
    virtual void skeletonGone(SkeletonNode& skeleton) = 0;

protected:
    virtual ~SkeletonFollower() = default;
};

class SkeletonNode : public Node {
public:
    static constexpr int kMaxTracks = 16;
    static constexpr int kMaxCompletionsPerStep = 1000;

    using CompleteListener = std::function<void(int track, const std::string& animation, int loopCount)>;
    using EndListener = std::function<void(int track, const std::string& animation)>;

    // Null data gives the placeholder skeleton (logged). Autoreleased.
    static SkeletonNode* createWithData(SkeletonData* data);
    // Reads both files (no cache; see SkeletonData::createFromFile).
    static SkeletonNode* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1.f);

    // For subclasses; null data gives the placeholder skeleton (logged).
    explicit SkeletonNode(SkeletonData* data);
    ~SkeletonNode() override;

    SkeletonData* getSkeletonData() const { return mData; }
    // Rebuilds the skeleton from other data on the same node (children,
    // position, listeners, mixes and time scale stay). Bone and slot pointers
    // taken before are invalid afterwards. Each track keeps its entries whose
    // animation names the new data has, at their times; the pose is applied
    // at once. Null data gives the placeholder.
    void setSkeletonData(SkeletonData* data);

    // --- skeleton ---------------------------------------------------------
    // First bone / slot of the name, null when none.
    SkeletonBone* findBone(const std::string& name);
    SkeletonSlot* findSlot(const std::string& name);
    SkeletonBone* getRootBone() { return mBones.empty() ? nullptr : &mBones.front(); }
    std::vector<SkeletonBone>& getBones() { return mBones; }
    std::vector<SkeletonSlot>& getSlots() { return mSlots; }
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Recomputes every bone's world values from the local poses.
    void updateWorldTransform();
    // Works out the pose of the last step now, if it is not yet (the
    // accessors and the draw do this themselves).
    void workOutPose() {
        if (mPoseStale) workOutPoseNow();
    }
    // Marks the pose as it stands now for up to kMaxBones bones of this node
    // (null ones are skipped); `markedWorld` reads them later.
    void markPose(SkeletonPoseMark& mark, const SkeletonBone* const* bones, int count);
    // The world transform of the i-th bone given to `markPose` in the marked
    // pose; identity for a mark not set or a bone it skipped.
    AffineTransform markedWorld(SkeletonPoseMark& mark, int i);

    void addFollower(SkeletonFollower* follower);
    void removeFollower(SkeletonFollower* follower);
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return mFlipX; }
    bool isFlipY() const { return mFlipY; }
    // Node-space bounds of every attachment shown (alpha ignored); an empty
    // rectangle at the origin when nothing is shown.
    Rect getSkeletonBounds() const;

    // --- animation --------------------------------------------------------
    bool hasAnimation(const std::string& name) const { return mData->findAnimation(name) != nullptr; }
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0.f);
    void clearTrack(int track);
    void clearTracks();
    // "" when the track plays nothing.
    const std::string& getCurrentAnimationName(int track = 0) const;
    // The current entry's time (seconds since it started, scaled), 0 when none.
    float getTrackTime(int track = 0) const;
    bool isTrackLooping(int track = 0) const;
    size_t getQueuedCount(int track = 0) const;
    // True while the track's previous animation is still fading out.
    bool isMixing(int track = 0) const;

    // Cross-fade time from one animation to another (not symmetric).
    void setMix(const std::string& from, const std::string& to, float seconds);
    float getMix(const std::string& from, const std::string& to) const;
    void setDefaultMix(float seconds);
    float getDefaultMix() const { return mDefaultMix; }

    // Playback speed; negative or not finite values count as 0.
    void setTimeScale(float scale);
    float getTimeScale() const { return mTimeScale; }

    void setCompleteListener(int track, CompleteListener listener);
    void setEndListener(int track, EndListener listener);

    // One step (see the header notes). `update` is what the scheduler calls;
    // subclasses that override it call the base to keep the skeleton moving.
    void update(float dt) override;
    void updateAnimation(float dt);

    // --- look -------------------------------------------------------------
    bool isRGBAProtocol() const override { return true; }
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    friend class SkeletonBone;
    struct Entry {
        const SkeletonAnimationData* animation = nullptr;
        bool loop = false;
        float time = 0.f;
        float startAt = 0.f;  // queued: time of the entry before it at which it starts
        bool completed = false;
    };
    struct Track {
        std::optional<Entry> current;
        std::optional<Entry> from;
        float mixTime = 0.f;
        float mixDuration = 0.f;
        std::deque<Entry> queue;
        CompleteListener onComplete;
        EndListener onEnd;
    };
    struct Event {
        bool complete;
        int track;
        std::string animation;
        int loopCount;
    };
    struct LocalPose {
        float x, y, rotation, scaleX, scaleY;
    };

    void build();
    bool validTrack(int track, const char* what) const;
    const SkeletonAnimationData* lookUp(const std::string& name);
    void startEntry(Track& track, int index, Entry entry);
    void advanceTrack(int index, float dt);
    void countCompletions(int track, Entry& entry, float from, float to, int* budget);
    // The slots' part of the pose (colours, attachments), from the tracks.
    void applySlots();
    void applySlotTimelines(const Entry& entry);
    // The bones' part: what it depends on is kept at the step (`keepPose`)
    // and worked out on demand.
    void keepPose();
    void workOutPoseNow();
    void poseBones(const std::vector<SkeletonPoseTrack>& tracks, std::vector<SkeletonBone>& bones);
    void applyBoneTimelines(const SkeletonPoseTrack::Entry& entry, std::vector<SkeletonBone>& bones) const;
    static void computeWorlds(std::vector<SkeletonBone>& bones, bool flipX, bool flipY);
    static void buildBones(const SkeletonData& data, std::vector<SkeletonBone>& bones, SkeletonNode* owner);
    void fireEvents();

    RefPtr<SkeletonData> mData;
    std::vector<SkeletonBone> mBones;
    std::vector<SkeletonSlot> mSlots;
    std::array<Track, kMaxTracks> mTracks;
    // Tracks [0, mUsedTracks) have had an animation: the others are never
    // looked at in a frame.
    int mUsedTracks = 0;
    std::map<std::pair<std::string, std::string>, float> mMixes;
    float mDefaultMix = 0.f;
    float mTimeScale = 1.f;
    bool mFlipX = false;
    bool mFlipY = false;
    std::vector<Event> mEvents;
    // The pose of the last step, kept until it is worked out: the bones'
    // local values are due (mPosePending) and / or their world transforms
    // (mWorldPending); mPoseStale is either.
    std::vector<SkeletonPoseTrack> mPoseTracks;
    bool mPosePending = false;
    bool mWorldPending = false;
    bool mPoseStale = false;
    // Counts the poses the bones have stood in (each step, flip, rebuild or
    // world update); a mark of the current one reads the bones themselves.
    uint64_t mPoseSerial = 0;
    std::vector<SkeletonFollower*> mFollowers;
    // Scratch of the mixing step and of marked poses worked out after the
    // node stepped on, kept to avoid allocations.
    std::vector<LocalPose> mBelowBones, mFromBones;
    std::vector<Color4F> mBelowColours, mFromColours;
    std::vector<SkeletonBone> mMarkBones;
};

inline const SkeletonBone& SkeletonBone::posed() const {
    if (mNode && mNode->mPoseStale) mNode->workOutPoseNow();
    return *this;
}

}  // namespace engine
