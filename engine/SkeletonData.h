// Skeleton data: bones, slots, region attachments and animations, parsed
// once and shared (read-only) by every skeleton node built from it.
//
// Skeleton file format (JSON)
// ===========================
//
//     {
//       "name": "Hahmo",
//       "bones": [
//         { "name": "root" },
//         { "name": "hip", "parent": "root", "x": 0, "y": 170,
//           "rotation": 0, "scaleX": 1, "scaleY": 1 }
//       ],
//       "slots": [
//         { "name": "body", "bone": "hip", "color": [1, 1, 1, 1], "attachment": "body_front" }
//       ],
//       "attachments": {
//         "body": {
//           "body_front": { "region": "body_front", "x": 0, "y": 110, "rotation": 0,
//                           "width": 260, "height": 240, "scaleX": 1, "scaleY": 1 }
//         }
//       },
//       "animations": {
//         "front": {
//           "bones": {
//             "hip": {
//               "rotate":    [ { "time": 0, "value": 0 }, { "time": 0.25, "value": 10 } ],
//               "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" } ],
//               "scale":     [ { "time": 0, "x": 1, "y": 1 } ]
//             }
//           },
//           "slots": {
//             "body": {
//               "color":      [ { "time": 0, "color": [1, 1, 1, 1] } ],
//               "attachment": [ { "time": 0, "name": "body_back" }, { "time": 0.5, "name": null } ]
//             }
//           }
//         }
//       }
//     }
//
// Space and units. Skeleton space has y up and its origin at the skeleton
// node's origin (the node's position); one unit is one point at node scale 1.
// Rotations are degrees counter-clockwise.
//
// Bones. "name" is required and unique; "parent" names a bone listed
// earlier (so every parent comes before its children); a bone without one is
// a root. x, y (default 0), rotation (0), scaleX and scaleY (1) are the setup
// pose relative to the parent: the bone's transform is
// parent * Translate(x, y) * Rotate(rotation) * Scale(scaleX, scaleY).
//
// Slots, in draw order (back to front). "name" is required (names may repeat;
// lookups find the first); "bone" names the bone the slot follows; "color"
// is [r, g, b, a] in 0..1 (default white, opaque); "attachment" names the
// setup attachment of the slot (default: none).
//
// Attachments: per slot name (the first slot of that name), attachment name
// -> region attachment. "region" names the atlas region (default: the
// attachment name); x, y, rotation place the picture's centre in the bone's
// space; width and height are its size (required, above 0); scaleX and
// scaleY (default 1; "scale" sets both) stretch it. A region the atlas lacks
// draws as a placeholder box.
//
// Animations: name -> bone and slot timelines. Keys are listed in time order
// (times 0 or more, never decreasing); "curve" of a key is how the value goes
// from that key to the next: "linear" (default) or "stepped" (hold). Before
// the first key the first key's value holds, after the last key the last
// key's value. Values are relative to the setup pose: "rotate" adds degrees
// to the setup rotation, "translate" adds to the setup position, "scale"
// multiplies the setup scale. Slot "color" keys give the colour itself;
// "attachment" keys switch the slot's attachment (null: none) and always
// hold. An animation's duration is the time of its last key (0 without
// keys).
//
// Scale. A reader scale multiplies every length: bone positions, attachment
// positions and sizes, translate keys.
//
// Every error (malformed JSON, a missing or wrong-typed field, an unknown
// bone, parent, slot, attachment, a key out of order, a number that is not
// finite or beyond +-1e6) fails the whole read with a message naming the
// place. `createFromFile` turns any failure into the placeholder skeleton.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/Atlas.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

struct SkeletonBoneData {
    std::string name;
    int parent = -1;  // index into the bones, -1 for a root
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SkeletonAttachmentData {
    std::string name;
    std::string region;
    const AtlasRegion* atlasRegion = nullptr;  // null when the atlas lacks it
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f;
    // Bone space -> the quad (0, 0)-(width, height):
    // Translate(x, y) * Rotate(rotation) * Scale(scaleX, scaleY) * Translate(-width / 2, -height / 2).
    AffineTransform quadToBone;
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    int setupAttachment = -1;  // index into attachments, -1 none
    std::vector<SkeletonAttachmentData> attachments;
    int findAttachment(const std::string& name) const;
};

enum class SkeletonCurve { Linear, Stepped };

struct SkeletonKeyframe {
    float time = 0.f;
    float values[4] = {0.f, 0.f, 0.f, 0.f};
    SkeletonCurve curve = SkeletonCurve::Linear;
};

enum class SkeletonTimelineType { Rotate, Translate, Scale, Color };

struct SkeletonTimeline {
    SkeletonTimelineType type = SkeletonTimelineType::Rotate;
    int target = 0;  // bone index, or slot index for Color
    std::vector<SkeletonKeyframe> keys;
    int valueCount() const;
    // The value at `time` (see the format notes); writes valueCount() floats.
    void sample(float time, float* out) const;
};

struct SkeletonAttachmentKey {
    float time = 0.f;
    int attachment = -1;  // index into the slot's attachments, -1 none
};

struct SkeletonAttachmentTimeline {
    int slot = 0;
    std::vector<SkeletonAttachmentKey> keys;
    // The attachment index at `time` (the first key's before it).
    int sample(float time) const;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0.f;
    std::vector<SkeletonTimeline> timelines;
    std::vector<SkeletonAttachmentTimeline> attachmentTimelines;
    // Set by the reader when no slot timeline (colour or attachment) has
    // more than one key: what it sets on the slots is the same at any time.
    bool slotsTimeless = false;
};

// The animations of a skeleton and their index by name. They name bones,
// slots and attachments, never atlas regions, so skeleton data read from one
// tree at one scale over different atlases may share one set.
struct SkeletonAnimationSet {
    std::vector<SkeletonAnimationData> list;
    std::map<std::string, size_t> index;
};

class SkeletonData : public Ref {
public:
    // The animation names every character skeleton of the game may be asked
    // for; the placeholder skeleton has all of them.
    static const std::vector<std::string>& standardAnimationNames();

    // The generic stand-in: one bone "root", one slot "body" with a box
    // attachment "placeholder" (about 360 x 460 units, standing on the
    // origin), and every standard animation as a short bob of the root.
    // Autoreleased; a null atlas gets an empty one.
    static SkeletonData* createPlaceholder(Atlas* atlas = nullptr, float scale = 1.f);
    // Reads the atlas and the skeleton file and builds the data; never null.
    // A missing or malformed skeleton file gives the placeholder skeleton, a
    // missing or malformed atlas an empty atlas; each with a log line.
    static SkeletonData* createFromFile(const std::string& skeletonFile, const std::string& atlasFile,
                                        float scale = 1.f);

    const std::string& getName() const { return mName; }
    bool isPlaceholder() const { return mPlaceholder; }
    float getScale() const { return mScale; }
    Atlas* getAtlas() const { return mAtlas; }

    const std::vector<SkeletonBoneData>& getBones() const { return mBones; }
    const std::vector<SkeletonSlotData>& getSlots() const { return mSlots; }
    const std::vector<SkeletonAnimationData>& getAnimations() const { return mAnimations->list; }
    // True when both hold the very same animations (one set, not copies).
    bool sharesAnimationsWith(const SkeletonData& other) const { return mAnimations == other.mAnimations; }
    // Index of the first bone / slot of the name, -1 when none.
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const SkeletonAnimationData* findAnimation(const std::string& name) const;

    // True the first time it is asked for a name: unknown animation names
    // are logged once per skeleton data, however many nodes share it.
    bool firstMissingAnimationReport(const std::string& name) const;

    SkeletonData() = default;
    ~SkeletonData() override;

private:
    friend class SkeletonReader;
    friend class SkeletonJsonParser;

    std::string mName;
    bool mPlaceholder = false;
    float mScale = 1.f;
    Atlas* mAtlas = nullptr;  // retained
    std::vector<SkeletonBoneData> mBones;
    std::vector<SkeletonSlotData> mSlots;
    std::shared_ptr<SkeletonAnimationSet> mAnimations = std::make_shared<SkeletonAnimationSet>();
    mutable std::set<std::string> mReportedMissing;
};

// Builds skeleton data from a parsed JSON document over an atlas.
class SkeletonReader {
public:
    // A null atlas reads against an empty one (every attachment a box).
    explicit SkeletonReader(Atlas* atlas);
    ~SkeletonReader();
    SkeletonReader(const SkeletonReader&) = delete;
    SkeletonReader& operator=(const SkeletonReader&) = delete;

    void setScale(float scale) { mScale = scale; }
    float getScale() const { return mScale; }
    // Data already read from the same tree: the next reads take its
    // animations instead of parsing them again, when the donor has this
    // reader's scale and the same bones, slots and attachments (else they
    // parse as usual). The caller vouches for the tree. Null stops sharing.
    void shareAnimationsOf(SkeletonData* donor) { mAnimationDonor = donor; }

    // Autoreleased data, or null with getError() saying why. `name` is used
    // when the document has no "name" and in messages.
    SkeletonData* readSkeletonData(const rapidjson::Value& root, const std::string& name = "");
    // Parses `text` first (malformed JSON is an error like any other).
    SkeletonData* readSkeletonDataFromString(const std::string& text, const std::string& name = "");
    // Reads the resource file, then as above; a missing file is an error.
    SkeletonData* readSkeletonDataFile(const std::string& skeletonFile);

    // Empty after a successful read.
    const std::string& getError() const { return mError; }
    // Attachments whose region the atlas lacks, in the last read.
    const std::vector<std::string>& getMissingRegions() const { return mMissingRegions; }

private:
    static bool sameRig(const SkeletonData& donor, const SkeletonData& data);

    Atlas* mAtlas;  // retained
    float mScale = 1.f;
    RefPtr<SkeletonData> mAnimationDonor;
    std::string mError;
    std::vector<std::string> mMissingRegions;
};

}  // namespace engine
