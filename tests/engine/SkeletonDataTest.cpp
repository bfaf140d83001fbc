// Skeleton and atlas files: what a good file gives, and how every kind of bad
// file is refused (reader) or replaced by the placeholder (file loading).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Atlas.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SkeletonData.h"
#include "tests/support/EngineTest.h"

using namespace engine;

namespace {

// Several tests reach into this document by position: bone 1 is "arm", attachment 0 is "box",
// attachment 1 is "big", and timelines[0] of "hop" is the translation. Reordering entries breaks
// them. The donor test also searches the text for "arm" in quotes and for the opening of "box", so
// even spacing matters there.
const char* kGood = R"({
  "name": "fixture",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "y": 4, "rotation": 30, "scaleX": 2, "scaleY": 0.5}
  ],
  "slots": [
    {"name": "hand", "bone": "arm", "color": [1, 0.5, 0.25, 0.75], "attachment": "box"},
    {"name": "shadow", "bone": "root"}
  ],
  "attachments": {
    "hand": {
      "box": {"region": "red", "x": 1, "y": 2, "rotation": 0, "width": 4, "height": 2},
      "big": {"x": 0, "y": 0, "width": 8, "height": 8, "scale": 3}
    }
  },
  "animations": {
    "hop": {
      "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"},
                                      {"time": 0.5, "x": 0, "y": 10}, {"time": 1.5, "x": 6, "y": 20}]}},
      "slots": {"hand": {"attachment": [{"time": 0, "name": "big"}, {"time": 2, "name": null}]}}
    },
    "still": {}
  }
})";

// Holds "red" but not "big", so reading the good skeleton against it gives one resolved region and
// one missing one.
const char* kAtlas = R"({"texture": "fixture.png", "regions": {"red": [0, 0, 4, 2]}})";

}  // namespace

class SkeletonDataTest : public testsupport::EngineTest {};

TEST_F(SkeletonDataTest, GoodFileGivesBonesSlotsAttachmentsAndAnimations) {
    RefPtr<Atlas> atlas(Atlas::createFromString(kAtlas, "chars/fixture.atlas"));
    ASSERT_TRUE(atlas);
    // The picture's name is taken relative to the atlas's own directory, so "fixture.png" in
    // "chars/fixture.atlas" becomes "chars/fixture.png".
    EXPECT_EQ(atlas->getTexturePath(), "chars/fixture.png");
    SkeletonReader reader(atlas);
    RefPtr<SkeletonData> data(reader.readSkeletonDataFromString(kGood));
    // An assertion rather than an expectation, because everything below dereferences the data; the
    // reader's error is printed to show why parsing failed.
    ASSERT_TRUE(data) << reader.getError();
    EXPECT_TRUE(reader.getError().empty());
    EXPECT_EQ(data->getName(), "fixture");
    EXPECT_FALSE(data->isPlaceholder());

    ASSERT_EQ(data->getBones().size(), 2u);
    const SkeletonBoneData& arm = data->getBones()[1];
    EXPECT_EQ(arm.parent, 0);
    EXPECT_FLOAT_EQ(arm.x, 10.f);
    EXPECT_FLOAT_EQ(arm.rotation, 30.f);
    EXPECT_FLOAT_EQ(arm.scaleY, 0.5f);
    // -1 marks a bone without a parent. Other parents are indexes into the same list and point to
    // an earlier entry, since a parent listed after its child is refused.
    EXPECT_EQ(data->getBones()[0].parent, -1);

    ASSERT_EQ(data->getSlots().size(), 2u);
    const SkeletonSlotData& hand = data->getSlots()[0];
    EXPECT_EQ(hand.bone, 1);
    EXPECT_FLOAT_EQ(hand.color.g, 0.5f);
    EXPECT_FLOAT_EQ(hand.color.a, 0.75f);
    // The setup attachment is an index into this slot's own attachments, not a name: "box" is
    // listed first, so it is 0. A slot that names none, such as "shadow", gets -1.
    ASSERT_EQ(hand.setupAttachment, 0);
    ASSERT_EQ(hand.attachments.size(), 2u);
    EXPECT_EQ(hand.attachments[0].region, "red");
    ASSERT_NE(hand.attachments[0].atlasRegion, nullptr);
    EXPECT_EQ(hand.attachments[0].atlasRegion->rect, Rect(0, 0, 4, 2));
    // The region defaults to the attachment's name; "scale" sets both axes.
    EXPECT_EQ(hand.attachments[1].region, "big");
    // A region absent from the atlas does not fail the read. The attachment keeps its region name
    // with a null pointer, and the reader lists the name among its missing regions, so code using
    // atlasRegion has to allow for null.
    EXPECT_EQ(hand.attachments[1].atlasRegion, nullptr);
    EXPECT_FLOAT_EQ(hand.attachments[1].scaleY, 3.f);
    ASSERT_EQ(reader.getMissingRegions().size(), 1u);
    EXPECT_EQ(data->getSlots()[1].setupAttachment, -1);

    // Duration is the last key of any timeline, attachment keys included.
    ASSERT_NE(data->findAnimation("hop"), nullptr);
    // The translation ends at 1.5 s, but the key that clears the attachment is at 2 s, so the
    // duration is 2.
    EXPECT_FLOAT_EQ(data->findAnimation("hop")->duration, 2.f);
    // An animation without timelines is valid and lasts 0 s; a null result is kept for names that
    // do not exist.
    EXPECT_FLOAT_EQ(data->findAnimation("still")->duration, 0.f);
    EXPECT_EQ(data->findAnimation("jump"), nullptr);
    EXPECT_EQ(data->findBone("arm"), 1);
    EXPECT_EQ(data->findSlot("shadow"), 1);
}

// Positions, sizes and translation keys are lengths and get multiplied; angles and scale factors
// are not. The null atlas shows that a skeleton can be read without one.
TEST_F(SkeletonDataTest, ReaderScaleMultipliesLengthsOnly) {
    SkeletonReader reader(nullptr);
    reader.setScale(2.f);
    RefPtr<SkeletonData> data(reader.readSkeletonDataFromString(kGood));
    ASSERT_TRUE(data) << reader.getError();
    const SkeletonBoneData& arm = data->getBones()[1];
    EXPECT_FLOAT_EQ(arm.x, 20.f);
    EXPECT_FLOAT_EQ(arm.y, 8.f);
    EXPECT_FLOAT_EQ(arm.rotation, 30.f);
    EXPECT_FLOAT_EQ(arm.scaleX, 2.f);
    const SkeletonAttachmentData& box = data->getSlots()[0].attachments[0];
    EXPECT_FLOAT_EQ(box.x, 2.f);
    EXPECT_FLOAT_EQ(box.width, 8.f);
    EXPECT_FLOAT_EQ(box.height, 4.f);
    float v[2];
    // 1.5 s falls exactly on the last key, so no interpolation is involved: its (6, 20) becomes
    // (12, 40) at scale 2.
    data->findAnimation("hop")->timelines[0].sample(1.5f, v);
    EXPECT_FLOAT_EQ(v[0], 12.f);
    EXPECT_FLOAT_EQ(v[1], 40.f);
}

// A donor's animations are taken only when they fit: the same scale, bones,
// slots and attachments; otherwise the reader parses its own.
TEST_F(SkeletonDataTest, ReaderTakesADonorsAnimationsOnlyWhenTheRigMatches) {
    SkeletonReader first(nullptr);
    RefPtr<SkeletonData> donor(first.readSkeletonDataFromString(kGood));
    ASSERT_TRUE(donor) << first.getError();

    // Replaces every occurrence, so renaming "arm" changes the bone, the slot's bone and the
    // animation's bone together and the document stays valid. The search resumes after the
    // inserted text; the "box" replacement contains its own search string and would otherwise be
    // found again without end.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    // An attachment put first moves the others' indexes.
    const std::string moreAttachments =
        replaced(kGood, "\"box\": {", "\"extra\": {\"width\": 1, \"height\": 1},\n      \"box\": {");
    struct Case {
        const char* what;
        // Owns its text, because the edited documents are temporaries and a plain pointer into one
        // would dangle.
        std::string text;
        float scale;
        bool shared;
    };
    const Case cases[] = {
        {"same rig", kGood, 1.f, true},
        {"another scale", kGood, 2.f, false},
        {"a bone renamed", replaced(kGood, "\"arm\"", "\"leg\""), 1.f, false},
        {"an attachment more", moreAttachments, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonReader reader(nullptr);
        reader.setScale(c.scale);
        // Set before reading, since the choice between sharing and parsing is made for the
        // document being read. The donor has the default scale, which the first case shows to be
        // 1.
        reader.shareAnimationsOf(donor.get());
        RefPtr<SkeletonData> data(reader.readSkeletonDataFromString(c.text));
        ASSERT_TRUE(data) << reader.getError();
        EXPECT_EQ(data->sharesAnimationsWith(*donor), c.shared);
        // Shared or parsed, the animations are what this document says.
        SkeletonReader alone(nullptr);
        // The control reader needs the same scale, as translation keys depend on it: y at 1.5 s is
        // 20 at scale 1 and 40 at scale 2.
        alone.setScale(c.scale);
        RefPtr<SkeletonData> own(alone.readSkeletonDataFromString(c.text));
        ASSERT_TRUE(own) << alone.getError();
        ASSERT_EQ(data->getAnimations().size(), own->getAnimations().size());
        const SkeletonAnimationData* hop = data->findAnimation("hop");
        ASSERT_NE(hop, nullptr);
        EXPECT_EQ(hop->duration, own->findAnimation("hop")->duration);
        float v[2], w[2];
        hop->timelines[0].sample(1.5f, v);
        own->findAnimation("hop")->timelines[0].sample(1.5f, w);
        EXPECT_EQ(v[0], w[0]);
        EXPECT_EQ(v[1], w[1]);
        // Attachment keys are stored as indexes, which is why one more attachment rules out
        // sharing. With "extra" in front, "big" moves from 1 to 2, and the donor's 1 would show
        // "box" instead.
        EXPECT_EQ(hop->attachmentTimelines[0].sample(0.f), own->findAnimation("hop")->attachmentTimelines[0].sample(0.f));
    }
}

TEST_F(SkeletonDataTest, TimelinesSampleLinearAndSteppedKeys) {
    SkeletonReader reader(nullptr);
    RefPtr<SkeletonData> data(reader.readSkeletonDataFromString(kGood));
    ASSERT_TRUE(data);
    const SkeletonAnimationData* hop = data->findAnimation("hop");
    // Refers into the skeleton data, so it is valid only while the data is held.
    const SkeletonTimeline& tl = hop->timelines[0];
    struct Case {
        // A key's curve governs the stretch up to the next key: the stepped first key holds (0, 0)
        // until 0.5 s. At 1 s, halfway from (0, 10) to (6, 20), the result is (3, 15). Times
        // outside the keys clamp to the nearest one.
        float time, x, y;
    } cases[] = {
        {0.f, 0.f, 0.f},     {0.49f, 0.f, 0.f},  // stepped: holds the first key
        {0.5f, 0.f, 10.f},   {1.f, 3.f, 15.f},   // linear between 0.5 and 1.5
        {1.5f, 6.f, 20.f},   {9.f, 6.f, 20.f},   // after the last key
        {-1.f, 0.f, 0.f},                        // before the first key
    };
    for (const auto& c : cases) {
        // Starts from values no case expects, so a sample that writes nothing cannot pass where
        // zero is the right answer.
        float v[2] = {-99.f, -99.f};
        tl.sample(c.time, v);
        EXPECT_NEAR(v[0], c.x, 1e-5f) << "t=" << c.time;
        EXPECT_NEAR(v[1], c.y, 1e-5f) << "t=" << c.time;
    }
    const SkeletonAttachmentTimeline& at = hop->attachmentTimelines[0];
    // Attachments switch without blending: "big", index 1, holds until just before 2 s, and the
    // null name then gives -1 for nothing shown.
    EXPECT_EQ(at.sample(0.f), 1);
    EXPECT_EQ(at.sample(1.99f), 1);
    EXPECT_EQ(at.sample(2.f), -1);
}

TEST_F(SkeletonDataTest, BadDocumentsFailWithAMessageNamingTheFault) {
    struct Case {
        const char* what;
        const char* json;
        // Matched as a substring of the error, so rewording a reader message means updating it
        // here. For a parent listed later the message is the same as for a missing one, because
        // only bones already read can be found.
        const char* fragment;
    } cases[] = {
        {"malformed JSON", R"({"bones": [)", "malformed JSON"},
        {"not an object", R"([1, 2])", "not a JSON object"},
        {"no bones", R"({"bones": []})", "\"bones\" must be a non-empty array"},
        {"unknown parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "nope"}]})",
         "bone \"a\": unknown parent bone \"nope\""},
        {"parent listed later", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})",
         "unknown parent bone \"b\""},
        {"bone twice", R"({"bones": [{"name": "a"}, {"name": "a"}]})", "listed twice"},
        {"bone without name", R"({"bones": [{"x": 1}]})", "needs \"name\""},
        {"wrong number type", R"({"bones": [{"name": "a", "x": "1"}]})", "\"x\" must be a number"},
        {"huge number", R"({"bones": [{"name": "a", "x": 1e9}]})", "out of range"},
        {"slot on unknown bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
         "slot \"s\": unknown bone \"b\""},
        {"unknown setup attachment",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "x"}]})",
         "unknown attachment \"x\""},
        {"colour out of range",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": [1, 1, 2, 1]}]})", "0..1"},
        {"attachment without size",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "attachments": {"s": {"x": {"width": 3}}}})",
         "needs \"width\" and \"height\""},
        {"attachments of unknown slot", R"({"bones": [{"name": "a"}], "attachments": {"s": {}}})",
         "unknown slot \"s\""},
        {"animation of unknown bone", R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})",
         "unknown bone \"b\""},
        {"unknown timeline",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"shear": []}}}}})",
         "unknown timeline \"shear\""},
        {"keys out of order",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
             [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}}}}})",
         "time order"},
        {"negative time",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
         "negative time"},
        {"unknown curve",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate":
             [{"time": 0, "value": 0, "curve": "bezier"}]}}}}})",
         "unknown curve \"bezier\""},
        {"attachment key of unknown name",
         R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"s": {"attachment": [{"time": 0, "name": "q"}]}}}}})",
         "unknown attachment \"q\""},
    };
    for (const auto& c : cases) {
        // A new reader for each document, so an error left by an earlier case cannot satisfy this
        // one.
        SkeletonReader reader(nullptr);
        EXPECT_EQ(reader.readSkeletonDataFromString(c.json, "bad"), nullptr) << c.what;
        EXPECT_NE(reader.getError().find(c.fragment), std::string::npos)
            << c.what << ": got \"" << reader.getError() << "\"";
        // The second argument of the read is a label for messages; it has to appear in each error
        // so that a log line tells which skeleton failed.
        EXPECT_NE(reader.getError().find("skeleton \"bad\""), std::string::npos) << c.what;
    }
}

TEST_F(SkeletonDataTest, BadAtlasesAreRefused) {
    struct Case {
        const char* what;
        const char* text;
        // For rectangles the fragment is the region's name: four numbers are needed, with a
        // positive width and an origin that is not negative.
        const char* fragment;
    } cases[] = {
        {"malformed", "{", "malformed JSON"},
        {"texture not text", R"({"texture": 3})", "\"texture\""},
        {"regions not object", R"({"regions": [1]})", "\"regions\""},
        {"short rectangle", R"({"regions": {"a": [0, 0, 4]}})", "region \"a\""},
        {"zero width", R"({"regions": {"a": [0, 0, 0, 4]}})", "region \"a\""},
        {"negative origin", R"({"regions": {"a": [-1, 0, 4, 4]}})", "region \"a\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Atlas::createFromString(c.text, "x.atlas", &error), nullptr) << c.what;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
    std::string error;
    // Loading an atlas directly gives null and an error for a missing file; the fallback tested
    // further down belongs to SkeletonData::createFromFile.
    EXPECT_EQ(Atlas::createFromFile("no/such.atlas", &error), nullptr);
    EXPECT_NE(error.find("not found"), std::string::npos);
    // Without "texture" the picture is the atlas path with ".png".
    RefPtr<Atlas> plain(Atlas::createFromString(R"({"regions": {}})", "characters/hahmo_white.atlas"));
    ASSERT_TRUE(plain);
    // The extension is replaced, not appended, and an empty region list is accepted.
    EXPECT_EQ(plain->getTexturePath(), "characters/hahmo_white.png");
}

TEST_F(SkeletonDataTest, MissingOrMalformedFilesGiveThePlaceholderWithALogLine) {
    const std::string dir = FileUtils::getInstance()->getWritablePath() + "skeleton-data/";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // anything reads the file. The directory has to exist by then, as opening a stream does not
    // create it.
    std::ofstream(dir + "broken.json") << R"({"bones": [{"name": "root"}, {"name": "a", "parent": "x"}]})";
    std::ofstream(dir + "good.atlas") << kAtlas;
    struct Case {
        std::string skeleton, atlas, logFragment;
    } cases[] = {
        {dir + "missing.json", dir + "good.atlas", "not found; using the placeholder skeleton"},
        {dir + "broken.json", dir + "good.atlas", "unknown parent bone"},
        {dir + "broken.json", dir + "missing.atlas", "regions draw as placeholder boxes"},
    };
    for (const auto& c : cases) {
        // Created inside the loop and before the load, so it sees the messages of this case alone.
        LogCapture logs;
        // Unlike the reader, this returns usable data even when both files are bad, as in the last
        // case.
        RefPtr<SkeletonData> data(SkeletonData::createFromFile(c.skeleton, c.atlas));
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->isPlaceholder()) << c.skeleton;
        EXPECT_TRUE(logs.contains(c.logFragment)) << c.skeleton << " / " << c.atlas;
        ASSERT_EQ(data->getBones().size(), 1u);
        EXPECT_EQ(data->getBones()[0].name, "root");
        ASSERT_EQ(data->getSlots().size(), 1u);
        // The single slot has its first attachment set, so the placeholder has something to show.
        EXPECT_EQ(data->getSlots()[0].setupAttachment, 0);
        for (const auto& name : SkeletonData::standardAnimationNames()) {
            const SkeletonAnimationData* anim = data->findAnimation(name);
            ASSERT_NE(anim, nullptr) << name;
            // A length above zero matters to the node, where an animation of zero length completes
            // on its first step.
            EXPECT_GT(anim->duration, 0.f) << name;
        }
        // Holds for the missing atlas file too, so callers get an atlas object in each of these
        // cases.
        ASSERT_NE(data->getAtlas(), nullptr);
    }
}
